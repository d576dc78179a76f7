/*
 * Registers the base gesture type first, then the two concrete gestures derived from it.
 */
#include "platform/gesture/register_gesture_types.h"

#include "platform/gesture/raw_touch_gesture.h"
#include "platform/gesture/tap_gesture.h"

namespace engine {

void RegisterGestureTypes() {
  RegisterType<Gesture>();
  RegisterType<TapGesture>();
  RegisterType<RawTouchGesture>();
}

}  // namespace engine
