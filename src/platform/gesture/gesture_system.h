// The global touch manager of the current engine. At each frame's input step, after the
// input system, it takes the frame's touches and:
//   - lets the interface claim a new touch first (SetTouchClaimer): a claimed touch is
//     still listed below but never reaches a 3D gesture;
//   - hit-tests every other new touch with a ray through it from the enabled cameras,
//     the highest depth first (the one drawn on top) and only where the touch lies in the
//     camera's viewport; the first camera whose ray meets a collider decides, and the
//     touch goes to the nearest node at or above the hit collider's node that has an
//     enabled gesture;
//   - fires touchesBegan / touchesMoved / touchesEnded / touchesCancelled with this
//     frame's touches of each phase (a finger held still is not "moved");
//   - then tells each touch's gestures, touch by touch in the device's order.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/gesture/signal.h"
#include "platform/gesture/touch_point.h"

namespace engine {

class Gesture;

class GestureSystem : public EngineSystem {
 public:
  using TouchList = std::vector<TouchPoint>;
  // True when the point lies on an interface element that takes the touch.
  using TouchClaimer = std::function<bool(Vector2 screenPosition)>;

  // The current engine's gesture system, made when missing.
  static GestureSystem& Get();
  static GestureSystem* Find();
  static void SetTouchClaimer(TouchClaimer claimer);

  Signal<const TouchList&> touchesBegan;
  Signal<const TouchList&> touchesMoved;
  Signal<const TouchList&> touchesEnded;
  Signal<const TouchList&> touchesCancelled;

  // After the input system (-100).
  int Priority() const override { return -50; }
  void PollInput() override;

  // Touches down right now.
  std::vector<TouchPoint> activeTouches() const;

  // What a new touch at this point would land on (no events are sent).
  TouchPoint HitTest(const Vector2& screenPosition) const;

 private:
  struct Active {
    TouchPoint point;
    std::vector<Ref<Gesture>> gestures;
  };

  TouchClaimer claimer_;
  std::map<int, Active> active_;  // by finger id
};

}  // namespace engine
