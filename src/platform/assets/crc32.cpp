/*
 * Computes CRC-32 values with zlib, carrying the running value from piece to piece so that split
 * data gives the same result as one block.
 */
#include "platform/assets/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace engine {

void Crc32::Update(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const Bytef*>(data);
  // zlib takes at most 4 GiB per call.
  while (size > 0) {
    // Pieces of at most 1 GiB fit zlib's 32-bit length: 2.5 GiB takes three calls.
    const auto piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    value_ = static_cast<std::uint32_t>(crc32(value_, bytes, piece));
    bytes += piece;
    size -= piece;
  }
}

std::uint32_t Crc32::Compute(const void* data, std::size_t size) {
  Crc32 crc;
  crc.Update(data, size);
  return crc.value();
}

std::optional<std::uint32_t> Crc32::ComputeFile(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  Crc32 crc;
  std::vector<unsigned char> buffer(1 << 16);
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0)
    crc.Update(buffer.data(), n);
  // fread also returns 0 on a read error, which must not pass for the end of the file.
  if (std::ferror(in.get())) return std::nullopt;
  return crc.value();
}

}  // namespace engine
