// Makes the engine's audio components known by name, so scene files can use them.
#pragma once

namespace engine {

void RegisterAudioTypes();

}  // namespace engine
