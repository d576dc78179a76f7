/*
 * Registers the source and listener component types, with one RegisterType call each.
 */
#include "platform/audio/register_audio_types.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"

namespace engine {

void RegisterAudioTypes() {
  RegisterType<AudioSource>();
  RegisterType<AudioListener>();
}

}  // namespace engine
