// The star burst: callers move it where it should show and burst it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class Gwiazdki : public engine::Component {
  ENGINE_COMPONENT(Gwiazdki)

 public:
  // Emits `rate` stars per second for `seconds`.
  void Burst(float rate, float seconds);
};
