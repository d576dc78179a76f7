/*
 * Registers Gesture with no fields; enabling one calls GestureSystem::Get() first.
 */
#include "platform/gesture/gesture.h"

#include "platform/gesture/gesture_system.h"

namespace engine {

ENGINE_REGISTER(Gesture, Component) {}

void Gesture::OnEnable() { GestureSystem::Get(); }

}  // namespace engine
