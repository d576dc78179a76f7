// Turns PNG and JPEG files into textures (stb_image), rows bottom first as Texture keeps
// them. Used by bundles and by the built-in resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

class ImageDecoder {
 public:
  // The largest side a picture may declare (pixels). The game's largest pictures are
  // about 1400 pixels wide; a file declaring more is refused before a pixel is decoded,
  // since a small file can declare a picture of gigabytes.
  static constexpr int kMaxSide = 4096;

  // Nothing, with `error` set, when the bytes are not a picture stb can read or declare a
  // side larger than kMaxSide.
  static std::unique_ptr<Texture> Decode(std::string name, const std::uint8_t* data,
                                         std::size_t size, std::string& error);
  // A texture of the picture in `bytes` (its size read from the header) that decodes them
  // when its pixels are first read; a picture that then fails to decode is logged under
  // `label` and reads as transparent. Nothing, with `error` set, when the header does not
  // read as a picture or declares a side larger than kMaxSide.
  static std::unique_ptr<Texture> DecodeLater(std::string name, std::vector<std::uint8_t> bytes,
                                              std::string label, std::string& error);
  // Reads only the header: the size in pixels.
  static bool ReadSize(const std::uint8_t* data, std::size_t size, int& width, int& height);
};

}  // namespace engine
