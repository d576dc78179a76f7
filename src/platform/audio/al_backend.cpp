/*
 * Carries out the audio backend's calls as OpenAL calls on one device and context. OpenAL acts on
 * whichever context is current, so the methods that touch buffers and voices call Use first, which
 * switches only when g_current names another backend. Buffer and voice ids are OpenAL's own names
 * passed through unchanged, so an id has meaning only for the backend that made it.
 */
#include "platform/audio/al_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace engine {

namespace {
// The backend whose context is current, so calls do not switch it each time.
const AlBackend* g_current = nullptr;
}  // namespace

AlBackend::AlBackend(ALCdevice_struct* device, ALCcontext_struct* context)
    : device_(device), context_(context) {
  // The distance model belongs to the current context, so this one must be current first.
  Use();
  alDistanceModel(AL_NONE);  // 2D sound: no fall-off with distance
}

AlBackend::~AlBackend() {
  // No context is current after this, whichever backend's it was.
  g_current = nullptr;
  // A context has to stop being current before it is destroyed, and the device can close only
  // after its context is gone.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void AlBackend::Use() const {
  if (g_current == this) return;
  alcMakeContextCurrent(context_);
  g_current = this;
}

AudioBackend::BufferId AlBackend::CreateBuffer(const AudioClip& clip, std::string& error) {
  Use();
  // OpenAL holds an error until it is read, so an old one is cleared here and not blamed on the
  // call below.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR || buffer == 0) {
    error = "no buffer for audio clip '" + clip.name + "'";
    return 0;
  }
  const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(buffer, format, clip.data().data(),
               static_cast<ALsizei>(clip.data().size() * sizeof(std::int16_t)), clip.frequency());
  if (ALenum e = alGetError(); e != AL_NO_ERROR) {
    // The buffer name already exists at this point and would leak if it were not given back.
    alDeleteBuffers(1, &buffer);
    error = "audio clip '" + clip.name + "' was refused by the mixer (" + alGetString(e) + ")";
    return 0;
  }
  return buffer;
}

void AlBackend::DestroyBuffer(BufferId buffer) {
  Use();
  ALuint b = buffer;
  alDeleteBuffers(1, &b);
}

AudioBackend::VoiceId AlBackend::CreateVoice() {
  Use();
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  // With positions relative to the listener, zero keeps the source at the listener wherever that
  // is.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  return source;
}

void AlBackend::DestroyVoice(VoiceId voice) {
  Use();
  ALuint s = voice;
  alSourceStop(s);
  alDeleteSources(1, &s);
}

void AlBackend::SetBuffer(VoiceId voice, BufferId buffer) {
  Use();
  // OpenAL refuses to change the buffer of a playing or paused source.
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
}

void AlBackend::SetGain(VoiceId voice, float gain) {
  Use();
  // OpenAL rejects a negative gain and keeps the old one; the clamp turns it into silence.
  alSourcef(voice, AL_GAIN, std::max(0.0f, gain));
}

void AlBackend::SetPitch(VoiceId voice, float pitch) {
  Use();
  alSourcef(voice, AL_PITCH, pitch);
}

void AlBackend::SetLooping(VoiceId voice, bool loop) {
  Use();
  alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AlBackend::Play(VoiceId voice) {
  Use();
  alSourcePlay(voice);
}

void AlBackend::Pause(VoiceId voice) {
  Use();
  alSourcePause(voice);
}

void AlBackend::Stop(VoiceId voice) {
  Use();
  alSourceStop(voice);
}

AudioBackend::VoiceState AlBackend::State(VoiceId voice) const {
  Use();
  // A failed query leaves this value alone, so the voice then reads as Initial.
  ALint state = AL_INITIAL;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  switch (state) {
    case AL_PLAYING:
      return VoiceState::Playing;
    case AL_PAUSED:
      return VoiceState::Paused;
    case AL_STOPPED:
      return VoiceState::Stopped;
    default:
      return VoiceState::Initial;
  }
}

float AlBackend::Offset(VoiceId voice) const {
  Use();
  ALfloat seconds = 0;
  alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AlBackend::SetOffset(VoiceId voice, float seconds) {
  Use();
  alSourcef(voice, AL_SEC_OFFSET, std::max(0.0f, seconds));
}

}  // namespace engine
