// The headless backend: OpenAL Soft's loopback device, which mixes only when asked. Each
// frame it mixes exactly as many samples as the frame's game time, so sounds run on game
// time: a 1 s clip at pitch 2 ends after 0.5 s of frames, whatever the machine does. The
// mixed output is kept for one frame so tests can hear what was played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/al_backend.h"

namespace engine {

class HeadlessAudioBackend : public AlBackend {
 public:
  static constexpr int kDefaultRate = 48000;  // samples per second, per channel

  // Null with `error` set when OpenAL Soft has no loopback device.
  static std::unique_ptr<HeadlessAudioBackend> Open(int rate, std::string& error);

  std::string name() const override;
  bool keepsGameTime() const override { return true; }
  void Advance(double seconds) override;
  std::optional<MixLevels> lastMix() const override { return last_; }

  int rate() const { return rate_; }
  // The last mixed stretch, stereo interleaved.
  const std::vector<float>& lastOutput() const { return output_; }

 private:
  HeadlessAudioBackend(ALCdevice_struct* device, ALCcontext_struct* context, int rate);

  int rate_;
  double owed_ = 0;  // fractions of a sample frame carried to the next frame
  std::vector<float> output_;
  MixLevels last_;
};

}  // namespace engine
