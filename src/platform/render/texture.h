// A texture on the CPU side: a name, a size in pixels and RGBA8 pixels, four bytes per
// pixel, rows from the bottom of the picture up (the order OpenGL uploads them in, so
// (0, 0) is the bottom-left pixel). The renderer uploads it and re-uploads when
// version() changes. Pictures come from files through the asset loaders, which make them
// decode when their pixels are first read (drawn, saved, looked at): a screen's pictures
// cost memory once the screen shows them, not when their bundle loads. Such a picture's
// pixels may be let go again after an upload; they are decoded anew when next read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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
  // Gives width * height * 4 bytes, bottom row first, or nothing when it cannot (the
  // picture then reads as transparent black).
  using Decoder = std::function<std::optional<std::vector<std::uint8_t>>()>;
  // A picture decoded by `decode` when its pixels are first read.
  Texture(std::string name, int width, int height, Decoder decode);

  int width() const { return width_; }
  int height() const { return height_; }
  // Decodes a picture that is not decoded yet.
  const std::vector<std::uint8_t>& pixels() const;
  // Whether the pixels are in memory now (not waiting to be decoded).
  bool pixelsInMemory() const { return !decode_ || !pixels_.empty(); }
  // Lets go of the decoded pixels of a picture that can decode them again (once the GPU
  // has its copy); false, and nothing happens, for any other texture.
  bool ReleasePixels() const;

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
  // Decoded on first read, so changed by const readers.
  mutable std::vector<std::uint8_t> pixels_;
  // Set while the pixels are those of the picture it decodes (until a write).
  Decoder decode_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
