/*
 * Makes PNG files in memory for tests. EncodePng asks a callback for each pixel and lets
 * stb_image_write encode them, and WritePng stores that result on disk. EncodeBlackPng1Bit puts
 * its file together from chunks with zlib, so that it needs memory for one row and the packed
 * data, not for the whole picture.
 */
#include "support/picture_file.h"

#include <stb_image_write.h>
#include <zlib.h>

#include <fstream>
#include <string>

namespace test {

std::vector<std::uint8_t> EncodePng(int width, int height,
                                    const std::function<Rgba(int x, int y)>& pixel) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixel(x, y);
      // Four bytes a pixel, row after row: in a picture 10 wide, pixel (3, 2) starts at byte (2 *
      // 10 + 3) * 4 = 92.
      std::copy(p.begin(), p.end(),
                rgba.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4);
    }
  std::vector<std::uint8_t> png;
  // The flip setting is global to stb_image_write, so it is set here to keep row 0 at the top
  // whatever was set before.
  stbi_flip_vertically_on_write(0);
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // The encoder takes a plain function pointer, so the lambda captures nothing and gets the
        // vector through context.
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
  // The error is not looked at here: a folder that could not be made shows when the file fails to
  // open.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::vector<std::uint8_t> png = EncodePng(width, height, pixel);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out || png.empty()) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

namespace {

// Highest byte first, as PNG stores its numbers: 12000 becomes 00 00 2E E0.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& png, const char* type,
              const std::vector<std::uint8_t>& data) {
  PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
  // The length counts the data alone, but the checksum covers the type and the data, so it starts
  // after the length.
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const uLong crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
  PutBigEndian(png, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodeBlackPng1Bit(int width, int height) {
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {1, 0, 0, 0, 0});  // 1 bit, grey, deflate, no filter, no interlace
  // Row by row through deflate: each row is its filter byte and width / 8 zero bytes.
  const std::vector<std::uint8_t> row(1 + (static_cast<std::size_t>(width) + 7) / 8, 0);
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::vector<std::uint8_t> idat;
  std::uint8_t buffer[1 << 16];
  // One round more than there are rows: the last gives no input and has deflate finish the stream.
  for (int y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = const_cast<Bytef*>(row.data());
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A completely filled buffer may mean that more output is waiting, so deflate is called again
    // until it leaves room.
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.insert(idat.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", idat);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace test
