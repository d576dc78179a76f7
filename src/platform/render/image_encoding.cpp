/*
 * Encodes textures in memory and writes byte buffers to disk. Both encoders copy the texture
 * through TopDown, which flips the rows and keeps the first 3 or 4 channels, then let
 * stb_image_write hand its output to Append piece by piece. WriteFile is a separate step, so
 * encoded bytes can also be used without a file.
 */
#include "platform/render/image_encoding.h"

#include <algorithm>
#include <fstream>

#include <stb_image_write.h>

#include "platform/render/texture.h"

namespace engine {

namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// The texture's rows top first with `channels` bytes per pixel.
std::vector<std::uint8_t> TopDown(const Texture& t, int channels) {
  const auto w = static_cast<std::size_t>(t.width()), h = static_cast<std::size_t>(t.height());
  std::vector<std::uint8_t> out(w * h * static_cast<std::size_t>(channels));
  const std::vector<std::uint8_t>& px = t.pixels();
  for (std::size_t y = 0; y < h; ++y) {
    // Source pixels take 4 bytes each. For a texture 2 wide and 3 high, y = 0 reads from (3 - 1 -
    // 0) * 2 * 4 = 16, the start of the last stored row.
    const std::uint8_t* src = &px[(h - 1 - y) * w * 4];
    std::uint8_t* dst = &out[y * w * static_cast<std::size_t>(channels)];
    for (std::size_t x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        dst[x * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
            src[x * 4 + static_cast<std::size_t>(c)];
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> ImageEncoding::EncodeToJPG(const Texture& texture, int quality) {
  std::vector<std::uint8_t> out;
  // With a width of 0, TopDown would index into an empty buffer, so this returns first.
  if (texture.width() <= 0 || texture.height() <= 0) return out;
  std::vector<std::uint8_t> rgb = TopDown(texture, 3);
  stbi_write_jpg_to_func(&Append, &out, texture.width(), texture.height(), 3, rgb.data(),
                         std::clamp(quality, 1, 100));
  return out;
}

std::vector<std::uint8_t> ImageEncoding::EncodeToPNG(const Texture& texture) {
  std::vector<std::uint8_t> out;
  if (texture.width() <= 0 || texture.height() <= 0) return out;
  std::vector<std::uint8_t> rgba = TopDown(texture, 4);
  stbi_write_png_to_func(&Append, &out, texture.width(), texture.height(), 4, rgba.data(),
                         texture.width() * 4);
  return out;
}

bool ImageEncoding::WriteFile(const std::filesystem::path& path,
                              const std::vector<std::uint8_t>& bytes, std::string& error) {
  // Opening with trunc empties an existing file at once, so a later write error does not bring the
  // old contents back.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace engine
