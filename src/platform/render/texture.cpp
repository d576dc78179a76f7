/*
 * Keeps the pixels in one flat array of width * height * 4 bytes and raises version_ whenever a
 * write is accepted. Refused writes leave both untouched.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {
// Widening before the product avoids int overflow: 30000 x 30000 pixels need 3.6 billion bytes.
std::size_t ByteCount(int width, int height) {
  return static_cast<std::size_t>(std::max(0, width)) *
         static_cast<std::size_t>(std::max(0, height)) * 4;
}
}  // namespace

Texture::Texture(std::string textureName, int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(ByteCount(width, height)) {
  name = std::move(textureName);
}

Texture::Texture(std::string textureName, int width, int height, std::vector<std::uint8_t> rgba)
    : Texture(std::move(textureName), width, height) {
  // A buffer of any other length is dropped, leaving the transparent black made by the first
  // constructor.
  if (rgba.size() == pixels_.size()) pixels_ = std::move(rgba);
}

Texture::Pixel Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // In a texture 4 pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

void Texture::SetPixel(int x, int y, Pixel pixel) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  std::copy(pixel.begin(), pixel.end(), pixels_.begin() + static_cast<std::ptrdiff_t>(at));
  ++version_;
}

bool Texture::SetPixels(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != pixels_.size()) return false;
  pixels_ = std::move(rgba);
  ++version_;
  return true;
}

void Texture::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // assign also zeroes the bytes that were there before; the old picture is neither kept nor
  // scaled.
  pixels_.assign(ByteCount(width_, height_), 0);
  ++version_;
}

}  // namespace engine
