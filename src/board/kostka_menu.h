// A stage's cube in the stage menu. It spins slowly; tapped in the menu while its stage
// is unlocked, it bursts stars around itself and enters its stage. A locked stage's cube
// is dimmed, and a tap on it answers with a small shake and a low knock. Its mesh and
// materials are what the letter cubes of its stage wear.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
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
  // A locked cube's colour, as a factor of its own (its hue stops turning meanwhile).
  static constexpr float kLockedShade = 0.35f;
  // The shake of a tapped locked cube: world units each way, seconds in all.
  static constexpr float kShakeAmplitude = 0.25f;
  static constexpr float kShakeDuration = 0.32f;
  // The knock of a tapped locked cube plays lower than the opening one.
  static constexpr float kLockedPitch = 0.6f;
  engine::Ref<Etap> etap;  // the stage it opens; refreshed from the parent on a tap

  // Whether the pointer (the last touch, or the mouse) lies on an interface element.
  static bool IsPointerOverUIObject();
  void OnTapHandler(const engine::TouchPoint& touch);
  // Whether the cube shows its stage as locked now.
  bool LooksLocked() const { return looksLocked_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowLocked(bool locked);
  void Shake();

  engine::Signal<const engine::TouchPoint&>::Token tapToken_ = 0;
  bool looksLocked_ = false;
  engine::Color colorUnlocked_{1, 1, 1, 1};  // slot 0's colour before it was dimmed
  bool shaking_ = false;
};
