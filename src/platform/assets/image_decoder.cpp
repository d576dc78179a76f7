/*
 * Decoding runs through stb_image in two forms that share one pixel routine. Decode produces the
 * pixels at once and hands them to the texture, while DecodeLater reads only the header and gives
 * the texture a function that owns the file's bytes and decodes them on demand. Both refuse a
 * declared size over the limit before stb allocates pixels for it. Failures come back through the
 * error string, except in the deferred decode, which has no caller to tell and logs instead.
 */
#include "platform/assets/image_decoder.h"

#include <stb_image.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// False, with `error`, for a picture declaring more than a picture may have.
bool SizeAllowed(int width, int height, std::string& error) {
  // The limit itself is allowed: a side of 4096 passes, 4097 is refused.
  if (width <= ImageDecoder::kMaxSide && height <= ImageDecoder::kMaxSide) return true;
  error = "the picture declares " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels, more than the " + std::to_string(ImageDecoder::kMaxSide) + " x " +
          std::to_string(ImageDecoder::kMaxSide) + " a picture may have";
  return false;
}

// The picture's pixels, bottom row first, and its size; nothing, with `error`, when stb
// cannot read it.
std::optional<std::vector<std::uint8_t>> DecodePixels(const std::uint8_t* data, std::size_t size,
                                                      int& width, int& height, std::string& error) {
  if (!data || size == 0 || size > INT_MAX) {
    error = "empty or oversized picture";
    return std::nullopt;
  }
  // A header that does not read is let through on purpose: the load below then fails too and
  // supplies stb's reason for the message.
  if (ImageDecoder::ReadSize(data, size, width, height) && !SizeAllowed(width, height, error))
    return std::nullopt;
  // Per thread, so a tool decoding on another thread is not affected.
  stbi_set_flip_vertically_on_load_thread(1);
  int channels = 0;
  // The final 4 makes stb expand every picture to RGBA, whatever the file holds; channels receives
  // the file's own count and is not used.
  stbi_uc* pixels =
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error =
        std::string("not a readable PNG or JPEG picture (") + (reason ? reason : "unknown") + ")";
    return std::nullopt;
  }
  // Four bytes a pixel: the largest picture, 4096 x 4096, takes 67,108,864 bytes.
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::vector<std::uint8_t> rgba(pixels, pixels + bytes);
  // The vector above holds its own copy, so stb's buffer can go back through stb's own release
  // function.
  stbi_image_free(pixels);
  return rgba;
}

}  // namespace

std::unique_ptr<Texture> ImageDecoder::Decode(std::string name, const std::uint8_t* data,
                                              std::size_t size, std::string& error) {
  int width = 0, height = 0;
  std::optional<std::vector<std::uint8_t>> rgba = DecodePixels(data, size, width, height, error);
  if (!rgba) return nullptr;
  return std::make_unique<Texture>(std::move(name), width, height, std::move(*rgba));
}

std::unique_ptr<Texture> ImageDecoder::DecodeLater(std::string name,
                                                   std::vector<std::uint8_t> bytes,
                                                   std::string label, std::string& error) {
  int width = 0, height = 0;
  // The size must be known now, because the texture is created with it long before the pixels
  // exist.
  if (!ReadSize(bytes.data(), bytes.size(), width, height) || width <= 0 || height <= 0) {
    const char* reason = stbi_failure_reason();
    error =
        std::string("not a readable PNG or JPEG picture (") + (reason ? reason : "unknown") + ")";
    return nullptr;
  }
  // Refused before anything is decoded or kept, as Decode does.
  if (!SizeAllowed(width, height, error)) return nullptr;
  // Shared: the decoder is copied with the texture's function object.
  auto file = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  // The name is captured by copy because the original is moved into the texture below; the shared
  // pointer keeps the bytes alive as long as any copy of this function exists.
  Texture::Decoder decode =
      [file, name, label = std::move(label)]() -> std::optional<std::vector<std::uint8_t>> {
    std::string why;
    int w = 0, h = 0;
    auto rgba = DecodePixels(file->data(), file->size(), w, h, why);
    if (!rgba) Debug::LogError(label + ": picture " + name + " cannot be decoded: " + why);
    return rgba;
  };
  return std::make_unique<Texture>(std::move(name), width, height, std::move(decode));
}

// stb takes the length as an int, so anything longer than INT_MAX is refused before the cast could
// change it.
bool ImageDecoder::ReadSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  if (!data || size == 0 || size > INT_MAX) return false;
  int channels = 0;
  return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) == 1;
}

}  // namespace engine
