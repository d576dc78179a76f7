/*
 * Writes a sine tone through libsndfile as 16-bit WAV or Ogg Vorbis, with the same signal on each
 * channel. The samples are all computed in memory first and then written in one call.
 */
#include "support/tone_file.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace test {

bool WriteTone(const std::filesystem::path& file, const Tone& tone, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  SF_INFO info{};
  info.samplerate = tone.rate;
  info.channels = tone.channels;
  info.format = tone.ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) {
    if (error) *error = "cannot write " + file.string() + ": " + sf_strerror(nullptr);
    return false;
  }
  // Rounds to the nearest frame: 0.1001 seconds at a rate of 8000 is 800.8, so 801 frames.
  const auto frames = static_cast<sf_count_t>(std::llround(tone.seconds * tone.rate));
  std::vector<float> samples(static_cast<std::size_t>(frames * tone.channels));
  for (sf_count_t i = 0; i < frames; ++i) {
    const double v = tone.amplitude *
                     std::sin(2 * std::numbers::pi * tone.hz * static_cast<double>(i) / tone.rate);
    // Channels are interleaved: with two of them, frame 3 fills samples 6 and 7.
    for (int c = 0; c < tone.channels; ++c)
      samples[static_cast<std::size_t>(i * tone.channels + c)] = static_cast<float>(v);
  }
  const sf_count_t written = sf_writef_float(f, samples.data(), frames);
  // Closed before the count is checked, so the handle is released on both ways out.
  sf_close(f);
  if (written != frames) {
    if (error) *error = "short write to " + file.string();
    return false;
  }
  return true;
}

}  // namespace test
