// The engine's audio: picks a backend, gives sources their voices and clips their
// buffers, and once a frame (at the start of the frame, with the frame's game time) hands
// every source's gain, pitch and loop to the backend and lets it mix. Anyone may watch
// every clip that starts (the test world records them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/engine_system.h"

namespace engine {

class AudioClip;
class AudioSource;
class Engine;

struct AudioSettings {
  enum class Output {
    Device,    // the audio device; the headless backend when none opens
    Headless,  // mixing on game time, no device
  };
  Output output = Output::Device;
  std::string deviceName;  // empty: the system's default device
  int headlessRate = 48000;

  // TESSARO_AUDIO=headless picks the headless backend; TESSARO_AUDIO_DEVICE names a device.
  static AudioSettings FromEnvironment();
};

// A clip that started playing, as it was started.
struct ClipStarted {
  std::string clipName;
  std::string group;  // the source's mixer group ("VO"), empty when none
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  double time = 0;  // game time, seconds
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(const AudioSettings& settings = AudioSettings::FromEnvironment());
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The engine's audio system, made with the environment's settings when it has none.
  static AudioSystem& Of(Engine& engine);
  // Gives the engine an audio system with these settings; one it has already stays, and
  // is returned.
  static AudioSystem& Install(Engine& engine, const AudioSettings& settings);

  // Null only when not even the headless backend could be made (logged).
  AudioBackend* backend() const { return backend_.get(); }
  bool headless() const { return backend_ && backend_->keepsGameTime(); }
  // How loud the last frame's output was (headless backend only).
  std::optional<MixLevels> lastMix() const;

  // Every clip started from now on, in any engine. Returns a token for StopObserving.
  static std::uint64_t Observe(std::function<void(const ClipStarted&)> observer);
  static void StopObserving(std::uint64_t token);

  // Called by a clip that goes away: its buffer leaves every voice that holds it.
  static void ForgetClip(const AudioClip* clip);

  void PollInput() override;

 private:
  friend class AudioSource;

  // The voice of `source`, made on first use; 0 when none can be made.
  std::uint32_t VoiceFor(AudioSource& source);
  void Release(AudioSource& source);
  // Puts the source's clip on its voice when it changed; false when the clip has no buffer.
  bool Bind(AudioSource& source);
  void Apply(AudioSource& source);
  void Started(const AudioSource& source);
  void DropClip(const AudioClip* clip);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;  // every source with a voice
  std::unordered_map<const AudioClip*, AudioBackend::BufferId> buffers_;
};

}  // namespace engine
