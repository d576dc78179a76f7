/*
 * Registers RawTouchGesture as a kind of Gesture, with no fields listed.
 */
#include "platform/gesture/raw_touch_gesture.h"

namespace engine {

ENGINE_REGISTER(RawTouchGesture, Gesture) {}

}  // namespace engine
