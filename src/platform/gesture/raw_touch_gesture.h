// Every touch on the node as it happens: began, moved, ended, cancelled, each with the
// touch point's current and previous screen positions. Dragging a letter cube is built
// on this.
#pragma once

#include "platform/gesture/gesture.h"
#include "platform/gesture/signal.h"

namespace engine {

class RawTouchGesture : public Gesture {
  ENGINE_COMPONENT(RawTouchGesture)

 public:
  Signal<const TouchPoint&> touchBegan;
  Signal<const TouchPoint&> touchMoved;
  Signal<const TouchPoint&> touchEnded;
  Signal<const TouchPoint&> touchCancelled;

  void TouchBegan(const TouchPoint& t) override { touchBegan.Emit(t); }
  void TouchMoved(const TouchPoint& t) override { touchMoved.Emit(t); }
  void TouchEnded(const TouchPoint& t) override { touchEnded.Emit(t); }
  void TouchCancelled(const TouchPoint& t) override { touchCancelled.Emit(t); }
};

}  // namespace engine
