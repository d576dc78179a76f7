// AudioManager: plays the game's sounds through a fixed pool of sources on its own node,
// with clips loaded by name from the built-in resources, routed to the voice, music or
// effects group of the mixer. Timed play, fades of single sounds and of whole groups,
// and muting (kept in the preference "muted").
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/audio_source_kwb.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_mixer_group.h"
#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/tween/tween.h"

class AudioManager : public engine::Component {
  ENGINE_COMPONENT(AudioManager)

 public:
  static AudioManager* instance();

  // Each clip under the hash of its name; none until the manager is set up.
  std::optional<engine::ResourceTable<engine::AudioClip>> clips;
  int audioSourcesCount = 10;                // size of the pool
  std::vector<AudioSourceKWB> audioSources;  // the pool, in creation order; never resized
  bool mute = false;
  engine::Ref<engine::AudioMixer> mixer;       // content data
  engine::Ref<engine::AudioMixerGroup> vo;     // "Master/VO": the narrator
  engine::Ref<engine::AudioMixerGroup> music;  // "Master/Music"
  engine::Ref<engine::AudioMixerGroup> sfx;    // "Master/SFX": the default group

  void Awake() override;

  // Every clip under the folder of the built-in resources ("" for all of them).
  void LoadClips(std::string_view pathInResourceFolder);
  void UnloadClips(std::string_view pathInResourceFolder);

  // The pooled source now playing the clip, or null when every source is busy. Starts in
  // the next frame, after `delay` seconds; no group means the effects group.
  AudioSourceKWB* Play(engine::AudioClip* audioClip, float delay = 0, bool loop = false,
                       float volume = 1, float pitch = 1,
                       engine::AudioMixerGroup* audioMixerGroup = nullptr);
  // The clip by name from the clip table; null when it is not there.
  AudioSourceKWB* Play(std::string_view clipName, float delay = 0, bool loop = false,
                       float volume = 1, float pitch = 1,
                       engine::AudioMixerGroup* audioMixerGroup = nullptr);

  void StopAll();
  void Stop(std::string_view clipName);
  void Stop(engine::AudioSource* audioSource);
  AudioSourceKWB* GetAudioSourceKWB(std::string_view clipName);
  AudioSourceKWB* GetAudioSourceKWB(const engine::AudioSource* audioSource);

  // Durations in seconds, volumes 0..1.
  void FadeOut(std::string_view clipName, float fadeDuration);
  void FadeIn(std::string_view clipName, float fadeDuration, bool loop, float volume, float delay);
  void Fade(std::string_view clipName, float fadeDuration, float targetVolume);
  // Moves the group's exposed volume ("VO", "Music", "SFX") to `targetVolume` dB; a
  // duration of 0 sets it at once. A newer fade of a group replaces a running one, so
  // the last request decides where the group ends.
  void FadeGroup(std::string_view groupName, float fadeDuration, float targetVolume);

  void MuteToggle();
  void MuteSound();
  void UnmuteSound();

  bool IfExists(std::string_view clipName);

 private:
  void Create();
  engine::AudioClip* Clip(std::string_view clipName) const;
  std::size_t IndexOf(const AudioSourceKWB& kwb) const;
  void SetMute(bool value);
  // Stops the source and its routine and frees it.
  void Release(AudioSourceKWB& kwb);

  engine::Routine PlayCor(std::size_t index);
  engine::Routine FadeOutCor(std::size_t index);
  engine::Routine FadeInCor(std::size_t index);
  engine::Routine FadeCor(std::size_t index);
  std::map<std::string, engine::Tween, std::less<>> groupFades_;  // the running one per group
  engine::Routine RampVolume(engine::Ref<engine::AudioSource> source, float from, float to,
                             float duration, bool* alive);
};
