// Makes the gesture component types known by name, so scene files can use them.
#pragma once

namespace engine {

void RegisterGestureTypes();

}  // namespace engine
