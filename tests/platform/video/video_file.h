// Little videos for the player's tests, made with FFmpeg's own encoders: MPEG-4 Part 2
// pictures (and, when asked, a PCM tone) in a Matroska file. Every frame is one flat colour
// over its bottom half and black over its top half, the colour telling the frame's number.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace test {

struct VideoSpec {
  int width = 64;
  int height = 48;
  int fps = 10;
  int frames = 10;
  double toneSeconds = 0;  // 0: no sound track
  int sampleRate = 22050;
};

// The bottom half's colour of frame `index` (r, g, b).
std::array<std::uint8_t, 3> FrameColor(int index);

// False with `error` when the file cannot be made.
bool WriteVideo(const std::filesystem::path& file, const VideoSpec& spec, std::string& error);

}  // namespace test
