// One source of the audio manager's pool and what the manager knows about its sound.
#pragma once

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"

struct AudioSourceKWB {
  engine::Ref<engine::AudioSource> audioSource;  // on the manager's own node
  float delay = 0;                               // before the sound starts, seconds
  bool wolne = true;                             // free for a new sound
  std::string clipName;                          // the clip last given to the source
  float fadeDuration = 0;                        // of the current fade, seconds
  engine::Task task;       // the routine driving the source now (play timing or a fade)
  float targetVolume = 0;  // where a fade to a volume ends, 0..1
};
