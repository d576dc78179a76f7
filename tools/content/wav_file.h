// A PCM WAV file in memory: what sox and espeak-ng write and what the game's audio loader
// reads. Samples are kept as floats in -1..1, interleaved by channel; files are written
// as 16-bit PCM with a canonical 44-byte header, so the same samples give the same bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace contentgen {

class WavFile {
 public:
  int sampleRate = 22050;
  int channels = 1;
  std::vector<float> samples;

  // Nothing, with `error` set, for a file that is not 8, 16, 24 or 32-bit PCM or 32-bit
  // float WAV.
  static std::optional<WavFile> Read(const std::filesystem::path& file, std::string& error);
  bool Write(const std::filesystem::path& file, std::string& error) const;

  std::size_t frameCount() const { return channels > 0 ? samples.size() / channels : 0; }
  double Duration() const {
    return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0;
  }
};

}  // namespace contentgen
