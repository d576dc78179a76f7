// Makes the physics component types known by name, so scene files can use them.
#pragma once

namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
