// Base of the gestures on a node. A touch that lands on the node (the nearest collider
// hit, or a child's collider with no gesture of its own) belongs to every enabled gesture
// of the node from then until it ends; each hears only its own touches.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/gesture/touch_point.h"

namespace engine {

class Gesture : public Component {
  ENGINE_COMPONENT(Gesture)

 public:
  virtual void TouchBegan(const TouchPoint&) {}
  virtual void TouchMoved(const TouchPoint&) {}
  virtual void TouchEnded(const TouchPoint&) {}
  virtual void TouchCancelled(const TouchPoint&) {}

  // Joins the gesture system of the current engine.
  void OnEnable() override;
};

}  // namespace engine
