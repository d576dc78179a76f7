/*
 * Turns a pixel function into a PNG in memory and, for WritePng, stores those bytes in a file.
 * EncodePng asks for the pixels row by row from the top, packs four bytes for each and gathers
 * what stb_image_write hands to its callback.
 */
#include "support/picture_file.h"

#include <stb_image_write.h>

#include <fstream>

namespace test {

std::vector<std::uint8_t> EncodePng(int width, int height,
                                    const std::function<Rgba(int x, int y)>& pixel) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixel(x, y);
      // Pixel (1, 2) of a picture 10 wide starts at byte (2 * 10 + 1) * 4 = 84.
      std::copy(p.begin(), p.end(),
                rgba.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4);
    }
  std::vector<std::uint8_t> png;
  // This setting is global to stb_image_write, so it is set on each call in case other code turned
  // flipping on.
  stbi_flip_vertically_on_write(0);
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        auto* bytes = static_cast<std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
      },
      &png, width, height, 4, rgba.data(), width * 4);
  return png;
}

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::function<Rgba(int x, int y)>& pixel, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::vector<std::uint8_t> png = EncodePng(width, height, pixel);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // No bytes means the encoding failed; the file has already been created or emptied by then.
  if (!out || png.empty()) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace test
