/*
 * Turns calls on a source into commands for one backend voice. The first Play obtains that voice
 * from AudioSystem, which sets system_ and voice_ together; until then SetTime only stores
 * pendingTime_, and Pause and UnPause do nothing. Changed fields are not pushed from here: Apply
 * reads them on Play, on UnPause and once a frame.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

ENGINE_REGISTER(AudioSource, Component) {
  ENGINE_FIELD(clip);
  ENGINE_FIELD(outputAudioMixerGroup);
  ENGINE_FIELD(loop);
  ENGINE_FIELD(volume);
  ENGINE_FIELD(pitch);
  ENGINE_FIELD(mute);
  ENGINE_FIELD(playOnAwake);
}

AudioSource::~AudioSource() { ReleaseVoice(); }

void AudioSource::ReleaseVoice() {
  // Release clears system_, so the destructor can follow OnDestroy without giving the voice back
  // twice.
  if (system_) system_->Release(*this);
}

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source", this);
    return;
  }
  AudioSystem& system = system_ ? *system_ : AudioSystem::Of(Engine::Get());
  if (!system.backend() || system.VoiceFor(*this) == 0) return;
  AudioBackend& backend = *system.backend();
  // The order matters: a sounding clip is stopped, Apply may then swap the buffer, and the offset
  // is set for the buffer now on the voice.
  backend.Stop(voice_);
  system.Apply(*this);
  if (boundClip_ == nullptr) return;  // the clip could not be taken (logged)
  if (pendingTime_ > 0) backend.SetOffset(voice_, pendingTime_);
  pendingTime_ = 0;
  backend.Play(voice_);
  system.Started(*this);
}

void AudioSource::Stop() {
  pendingTime_ = 0;
  if (system_ && voice_) system_->backend()->Stop(voice_);
}

void AudioSource::Pause() {
  if (system_ && voice_ && isPlaying()) system_->backend()->Pause(voice_);
}

void AudioSource::UnPause() {
  if (system_ && voice_ && system_->backend()->State(voice_) == AudioBackend::VoiceState::Paused) {
    system_->Apply(*this);
    system_->backend()->Play(voice_);
  }
}

bool AudioSource::isPlaying() const {
  return system_ && voice_ &&
         system_->backend()->State(voice_) == AudioBackend::VoiceState::Playing;
}

float AudioSource::time() const {
  if (!system_ || !voice_) return pendingTime_;
  const AudioBackend::VoiceState state = system_->backend()->State(voice_);
  // A stopped voice has no position worth reading, so the point where the next Play starts is
  // given.
  if (state != AudioBackend::VoiceState::Playing && state != AudioBackend::VoiceState::Paused)
    return pendingTime_;
  return system_->backend()->Offset(voice_);
}

void AudioSource::SetTime(float seconds) {
  const float length = clip ? clip->length() : 0.0f;
  // Without a clip the length is 0, so the time becomes 0.
  seconds = std::clamp(seconds, 0.0f, length);
  if (system_ && voice_ &&
      (isPlaying() || system_->backend()->State(voice_) == AudioBackend::VoiceState::Paused)) {
    system_->backend()->SetOffset(voice_, seconds);
  } else {
    pendingTime_ = seconds;
  }
}

float AudioSource::heardGain() const {
  if (mute) return 0.0f;
  // With volume 0.5, listener volume 0.5 and a group level of 0.5, the gain is 0.125.
  float gain = std::clamp(volume, 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
  if (const AudioMixerGroup* group = outputAudioMixerGroup.get()) gain *= group->level();
  return gain;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// The voice stays with the source, but pendingTime_ is cleared, so the next enable plays from the
// start.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseVoice(); }

}  // namespace engine
