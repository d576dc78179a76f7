// A texture on the CPU side: a name, a size in pixels and RGBA8 pixels, four bytes per
// pixel, rows from the bottom of the picture up (the order OpenGL uploads them in, so
// (0, 0) is the bottom-left pixel). The renderer uploads it and re-uploads when
// version() changes. Pictures come from files through the asset loaders.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class Texture : public Object {
 public:
  using Pixel = std::array<std::uint8_t, 4>;  // r, g, b, a

  // Transparent black.
  Texture(std::string name, int width, int height);
  // `rgba` holds width * height * 4 bytes, bottom row first.
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Outside the texture: transparent black.
  Pixel GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Pixel pixel);
  // Replaces every pixel; a size that does not match is refused.
  bool SetPixels(std::vector<std::uint8_t> rgba);
  // A new size, transparent black.
  void Resize(int width, int height);

  // Changes with every write, so uploaders notice them.
  std::uint64_t version() const { return version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
