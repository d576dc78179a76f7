// A stage's cube in the stage menu. It spins slowly; tapped in the menu while its stage
// is unlocked, it bursts stars around itself and enters its stage. Its mesh and materials
// are what the letter cubes of its stage wear.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/gesture/signal.h"
#include "platform/gesture/tap_gesture.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
}  // namespace engine

class Etap;

class KostkaMenu : public engine::Component {
  ENGINE_COMPONENT(KostkaMenu)

 public:
  engine::Ref<engine::TapGesture> tapGesture;  // this node's, taken when enabled
  engine::Ref<engine::MeshFilter> mf;          // taken when created
  engine::Ref<engine::MeshRenderer> mr;        // taken when created
  float speed = 10;                            // spin, degrees per second
  engine::Ref<Etap> etap;  // the stage it opens; refreshed from the parent on a tap

  // Whether the pointer (the last touch, or the mouse) lies on an interface element.
  static bool IsPointerOverUIObject();
  void OnTapHandler(const engine::TouchPoint& touch);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Signal<const engine::TouchPoint&>::Token tapToken_ = 0;
};
