/*
 * Mixes OpenAL Soft's output into memory when asked. Open checks the extension, device, format and
 * context in turn, closing the device if a later step fails, and passes both handles to AlBackend.
 * Advance converts seconds to whole sample frames, renders them and measures their level. The
 * macro must precede alext.h, which declares the loopback functions only when it is defined.
 */
#define AL_ALEXT_PROTOTYPES
#include "platform/audio/headless_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<HeadlessAudioBackend> HeadlessAudioBackend::Open(int rate, std::string& error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL Soft has no loopback device";
    return nullptr;
  }
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!device) {
    error = "OpenAL Soft's loopback device does not open";
    return nullptr;
  }
  if (!alcIsRenderFormatSupportedSOFT(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    error = "the loopback device does not mix stereo floats at " + std::to_string(rate) + " Hz";
    alcCloseDevice(device);
    return nullptr;
  }
  // No head-related filtering and no limiter: the output level is the plain sum of the
  // sources' gains, which is what the tests listen for.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               rate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    error = "the loopback device gives no context";
    alcCloseDevice(device);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<HeadlessAudioBackend>(new HeadlessAudioBackend(device, context, rate));
}

HeadlessAudioBackend::HeadlessAudioBackend(ALCdevice_struct* device, ALCcontext_struct* context,
                                           int rate)
    : AlBackend(device, context), rate_(rate) {}

std::string HeadlessAudioBackend::name() const {
  return "headless (OpenAL Soft loopback, " + std::to_string(rate_) + " Hz)";
}

void HeadlessAudioBackend::Advance(double seconds) {
  // At 44100 Hz, 0.0125 s is 551.25 frames: 551 are rendered and 0.25 is carried, so the fourth
  // such call renders 552. Negative time counts as 0.
  owed_ += std::max(0.0, seconds) * rate_;
  // The small slack keeps 0.02 s at exactly 960 frames despite rounding.
  const double whole = std::floor(owed_ + 1e-6);
  // When the slack rounds up, the rest is slightly below zero, and the clamp makes it 0.
  owed_ = std::max(0.0, owed_ - whole);
  const int frames = static_cast<int>(whole);
  last_ = MixLevels{};
  output_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  // Returning here leaves the levels at their defaults and avoids dividing by an empty output
  // below.
  if (frames == 0) return;
  Use();
  alcRenderSamplesSOFT(device(), output_.data(), frames);
  double sumSquares = 0;
  float peak = 0;
  for (float v : output_) {
    peak = std::max(peak, std::fabs(v));
    sumSquares += static_cast<double>(v) * v;
  }
  last_.peak = peak;
  // The mean covers both channels: 960 frames are 1920 values.
  last_.rms = static_cast<float>(std::sqrt(sumSquares / static_cast<double>(output_.size())));
  last_.frames = frames;
}

}  // namespace engine
