// The star burst: callers move it where it should show and burst it. Its particle
// system emits at a constant rate that Burst switches on for a while.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/particle_system.h"

class Gwiazdki : public engine::Component {
  ENGINE_COMPONENT(Gwiazdki)

 public:
  engine::Ref<engine::ParticleSystem> ps;  // on this node, taken at start

  // Stars per second, constant, until changed.
  void SetEmission(float emi);
  // Emits `rate` stars per second and schedules EndEmission after `seconds`. Every
  // scheduled end runs: an earlier burst's end also ends a later, longer burst.
  void Burst(float rate, float seconds);
  void EndEmission();

  void Start() override;

 private:
  engine::ParticleSystem* System();
};
