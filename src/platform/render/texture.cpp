/*
 * Holds a picture's RGBA8 bytes either outright or backed by a decoder that fills them on demand.
 * Readers go through pixels(), which decodes when the buffer does not have the expected size, and
 * ReleasePixels empties the buffer so that the next read decodes again. Writes drop the decoder
 * and raise version_, so a later release cannot discard edited pixels.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {
std::size_t ByteCount(int width, int height) {
  // Each side is widened before multiplying, so large sizes do not overflow int; a negative side
  // counts as 0.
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
  // A buffer of the wrong size is ignored, which leaves the zeroed pixels made by the delegated
  // constructor.
  if (rgba.size() == pixels_.size()) pixels_ = std::move(rgba);
}

Texture::Texture(std::string textureName, int width, int height, Decoder decode)
    : width_(std::max(0, width)), height_(std::max(0, height)), decode_(std::move(decode)) {
  name = std::move(textureName);
  if (!decode_) pixels_.resize(ByteCount(width_, height_));
}

const std::vector<std::uint8_t>& Texture::pixels() const {
  const std::size_t bytes = ByteCount(width_, height_);
  // A failed decode stores zeros of the full size, so the decoder is not tried again until the
  // pixels are released.
  if (decode_ && pixels_.size() != bytes) {
    std::optional<std::vector<std::uint8_t>> decoded = decode_();
    if (decoded && decoded->size() == bytes)
      pixels_ = std::move(*decoded);
    else
      pixels_.assign(bytes, 0);
  }
  return pixels_;
}

bool Texture::ReleasePixels() const {
  if (!decode_) return false;
  pixels_.clear();
  pixels_.shrink_to_fit();
  return true;
}

Texture::Pixel Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::vector<std::uint8_t>& px = pixels();
  // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {px[at], px[at + 1], px[at + 2], px[at + 3]};
}

void Texture::SetPixel(int x, int y, Pixel pixel) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Decode before the decoder is dropped, or the untouched pixels would be lost.
  pixels();
  decode_ = nullptr;  // changed: no longer the picture it decodes
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
  std::copy(pixel.begin(), pixel.end(), pixels_.begin() + static_cast<std::ptrdiff_t>(at));
  ++version_;
}

bool Texture::SetPixels(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != ByteCount(width_, height_)) return false;
  pixels_ = std::move(rgba);
  decode_ = nullptr;
  ++version_;
  return true;
}

void Texture::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(ByteCount(width_, height_), 0);
  decode_ = nullptr;
  ++version_;
}

}  // namespace engine
