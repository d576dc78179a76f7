// Makes the video player's component type known by name, so scene files can use it.
#pragma once

namespace engine {

void RegisterVideoTypes();

}  // namespace engine
