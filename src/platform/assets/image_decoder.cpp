#include "platform/assets/image_decoder.h"

#include <stb_image.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace engine {

std::unique_ptr<Texture> ImageDecoder::Decode(std::string name, const std::uint8_t* data,
                                              std::size_t size, std::string& error) {
  if (!data || size == 0 || size > INT_MAX) {
    error = "empty or oversized picture";
    return nullptr;
  }
  int width = 0, height = 0, channels = 0;
  if (ReadSize(data, size, width, height) && (width > kMaxSide || height > kMaxSide)) {
    error = "the picture declares " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, more than the " + std::to_string(kMaxSide) + " x " +
            std::to_string(kMaxSide) + " a picture may have";
    return nullptr;
  }
  // Per thread, so a tool decoding on another thread is not affected.
  stbi_set_flip_vertically_on_load_thread(1);
  stbi_uc* pixels =
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error =
        std::string("not a readable PNG or JPEG picture (") + (reason ? reason : "unknown") + ")";
    return nullptr;
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::vector<std::uint8_t> rgba(pixels, pixels + bytes);
  stbi_image_free(pixels);
  return std::make_unique<Texture>(std::move(name), width, height, std::move(rgba));
}

bool ImageDecoder::ReadSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  if (!data || size == 0 || size > INT_MAX) return false;
  int channels = 0;
  return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) == 1;
}

}  // namespace engine
