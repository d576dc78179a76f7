// A decoded sound: 16-bit samples, interleaved when stereo, decoded once from an OGG Vorbis
// or WAV file (or the same bytes from an asset bundle) and then played by any number of
// sources. The audio system uploads it to the mixer the first time it plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class AudioClip : public Object {
 public:
  struct [[nodiscard]] DecodeResult {
    std::unique_ptr<AudioClip> clip;
    std::string error;  // names the file and the reason; empty when clip is set
    explicit operator bool() const { return clip != nullptr; }
  };

  // The clip's name is the file name without its extension ("click" for "click.ogg").
  static DecodeResult Load(const std::filesystem::path& file);
  // Encoded bytes (OGG Vorbis or WAV) from memory, e.g. a voice recording in a bundle.
  static DecodeResult Decode(const void* bytes, std::size_t size, std::string name);
  // A clip of samples made in code; mono or stereo, `frequency` in samples per second.
  static DecodeResult FromSamples(std::string name, int channels, int frequency,
                                  std::vector<std::int16_t> samples);

  ~AudioClip() override;

  float length() const;  // seconds
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // samples per second
  int samples() const { return frames_; }       // sample frames (per channel)
  const std::vector<std::int16_t>& data() const { return data_; }

 private:
  AudioClip() = default;

  int channels_ = 0;
  int frequency_ = 0;
  int frames_ = 0;
  std::vector<std::int16_t> data_;
};

}  // namespace engine
