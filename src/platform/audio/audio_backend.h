// What the audio system needs from whatever makes the sound: buffers of samples, voices
// that play them with a gain and a pitch, and the passing of time. Two backends: a real
// output device (OpenAlDeviceBackend) and the headless one (HeadlessAudioBackend), which
// mixes for real but only as much sound as game time has passed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class AudioClip;

// How loud the last stretch of mixed output was, both channels together; samples run
// from -1 to 1.
struct MixLevels {
  float peak = 0;
  float rms = 0;
  int frames = 0;  // sample frames in the stretch
};

class AudioBackend {
 public:
  using BufferId = std::uint32_t;  // 0: none
  using VoiceId = std::uint32_t;   // 0: none
  enum class VoiceState { Initial, Playing, Paused, Stopped };

  virtual ~AudioBackend() = default;

  virtual std::string name() const = 0;
  // True when time passes only through Advance (the headless backend).
  virtual bool keepsGameTime() const = 0;

  // 0 with `error` set when the samples cannot be taken.
  virtual BufferId CreateBuffer(const AudioClip& clip, std::string& error) = 0;
  // The buffer must not be on any voice.
  virtual void DestroyBuffer(BufferId buffer) = 0;

  // 0 when no more voices can be made.
  virtual VoiceId CreateVoice() = 0;
  virtual void DestroyVoice(VoiceId voice) = 0;
  // Stops the voice; 0 takes the buffer off.
  virtual void SetBuffer(VoiceId voice, BufferId buffer) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;  // linear, 0 silent
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  virtual void SetLooping(VoiceId voice, bool loop) = 0;
  // From the start, or from where it was paused.
  virtual void Play(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual VoiceState State(VoiceId voice) const = 0;
  // Seconds into the buffer.
  virtual float Offset(VoiceId voice) const = 0;
  virtual void SetOffset(VoiceId voice, float seconds) = 0;

  // `seconds` of game time have passed: the headless backend mixes that much sound.
  virtual void Advance(double seconds) = 0;
  // The output mixed by the last Advance; nothing for a real device.
  virtual std::optional<MixLevels> lastMix() const = 0;
};

}  // namespace engine
