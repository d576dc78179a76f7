// The swipe of the stage menu: any finger on the screen pushes the menu's camera rig
// sideways through its rigid body, with momentum and braking, between hard limits, while
// a sparkle follows the finger.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/gesture/gesture_system.h"
#include "platform/physics/rigidbody.h"

class Gwiazdki;

class TouchController : public engine::Component {
  ENGINE_COMPONENT(TouchController)

 public:
  // The rig's x stays within these, world units.
  static constexpr float kMinX = 20;
  static constexpr float kMaxX = 95;
  // The sparkle sits this far along the ray through the finger, world units.
  static constexpr float kSparkleDistance = 3;
  // Stars per second of the sparkle while a finger is down.
  static constexpr float kSparkleEmission = 50;
  // What is left of a swipe force after each physics step without a new move.
  static constexpr float kForceDecay = 0.1f;
  // Below this speed (units per second) the rig is not braked.
  static constexpr float kBrakeMinSpeed = 0.01f;

  engine::Ref<engine::Rigidbody> rb;  // the rig's, taken when enabled
  float speed = 1;                    // gain, applied to the swipe and again to the push
  engine::Vector3 force{0, 0, 0};     // the swipe's force before the second gain
  float hamowanie = 1;                // the last step's braking factor
  engine::Ref<Gwiazdki> gwiazdki;     // content: the sparkle under the finger

  void TouchesBegan(const engine::GestureSystem::TouchList& touches);
  void TouchesMoved(const engine::GestureSystem::TouchList& touches);
  void TouchesEnded(const engine::GestureSystem::TouchList& touches);

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  // Puts the sparkle on the menu camera's ray through the screen point.
  void MoveSparkle(const engine::Vector2& screenPosition);

  using Token = engine::Signal<const engine::GestureSystem::TouchList&>::Token;
  Token began_ = 0, moved_ = 0, ended_ = 0;
};
