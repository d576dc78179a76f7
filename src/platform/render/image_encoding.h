// Pictures to files: a texture (rows bottom first) encoded as JPEG at a quality of 1 to
// 100 (colour only; alpha is dropped) or as PNG (with alpha), top row first as image files
// keep them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Texture;

class ImageEncoding {
 public:
  // Empty when the texture has no pixels.
  static std::vector<std::uint8_t> EncodeToJPG(const Texture& texture, int quality = 75);
  static std::vector<std::uint8_t> EncodeToPNG(const Texture& texture);
  // Replaces the file; false with `error` set when it cannot be written.
  [[nodiscard]] static bool WriteFile(const std::filesystem::path& path,
                                      const std::vector<std::uint8_t>& bytes, std::string& error);
};

}  // namespace engine
