/*
 * Defines the shared listener volume, full at start, and registers the component.
 */
#include "platform/audio/audio_listener.h"

namespace engine {

float AudioListener::volume = 1.0f;

ENGINE_REGISTER(AudioListener, Component) {}

}  // namespace engine
