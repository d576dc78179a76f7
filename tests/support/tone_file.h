// Sound files for tests: a sine tone of a given length written as WAV or OGG Vorbis, so a
// test can say exactly how long and how loud its clips are.
#pragma once

#include <filesystem>
#include <string>

namespace test {

struct Tone {
  double seconds = 1;
  double hz = 440;
  double amplitude = 0.5;  // of full scale
  int rate = 22050;        // samples per second
  int channels = 1;
  bool ogg = false;  // OGG Vorbis, else 16-bit WAV
};

// Writes the tone (making any missing folders); false with `error` set on failure.
bool WriteTone(const std::filesystem::path& file, const Tone& tone, std::string* error = nullptr);

}  // namespace test
