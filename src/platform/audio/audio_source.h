// A sound player on a node: plays its clip once or looping, at a volume and a pitch,
// through a group of the mixer. All sources are 2D: they sound the same wherever their
// node is. Field changes are heard from the next frame's mixing on.
#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer_group.h"
#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)

 public:
  Ref<AudioClip> clip;                         // a new clip stops what was playing
  Ref<AudioMixerGroup> outputAudioMixerGroup;  // null: straight to the output
  bool loop = false;
  float volume = 1;  // 0..1
  float pitch = 1;   // speed: 2 plays twice as fast and an octave higher
  bool mute = false;
  bool playOnAwake = true;  // plays whenever the source is enabled

  ~AudioSource() override;

  // From the start of the clip (or from SetTime's point); nothing without a clip, or
  // when the source or its node is disabled (with a warning).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the clip; 0 when stopped.
  float time() const;
  void SetTime(float seconds);

  // What reaches the output: volume x the group's level (its own and its parents') x the
  // listener's volume; 0 when muted.
  float heardGain() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  void ReleaseVoice();

  AudioSystem* system_ = nullptr;
  std::uint32_t voice_ = 0;
  const AudioClip* boundClip_ = nullptr;  // the clip whose buffer is on the voice
  float pendingTime_ = 0;                 // where the next Play starts, seconds
};

}  // namespace engine
