// The part of both backends that talks to OpenAL Soft once a device and its context are
// open: buffers, sources and their state. The two backends differ only in the device
// and in who drives time. Every source is 2D (at the listener), as all the game's sounds.
#pragma once

#include <string>

#include "platform/audio/audio_backend.h"

// OpenAL's handle types, without its headers.
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

class AlBackend : public AudioBackend {
 public:
  ~AlBackend() override;
  AlBackend(const AlBackend&) = delete;
  AlBackend& operator=(const AlBackend&) = delete;

  BufferId CreateBuffer(const AudioClip& clip, std::string& error) override;
  void DestroyBuffer(BufferId buffer) override;
  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void SetBuffer(VoiceId voice, BufferId buffer) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void SetLooping(VoiceId voice, bool loop) override;
  void Play(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  VoiceState State(VoiceId voice) const override;
  float Offset(VoiceId voice) const override;
  void SetOffset(VoiceId voice, float seconds) override;

 protected:
  // Takes the device and a context made on it; makes the context current.
  AlBackend(ALCdevice_struct* device, ALCcontext_struct* context);
  ALCdevice_struct* device() const { return device_; }
  // Makes this backend's context current (more than one engine may have audio).
  void Use() const;

 private:
  ALCdevice_struct* device_;
  ALCcontext_struct* context_;
};

}  // namespace engine
