// The CRC-32 of a bundle file (zlib's polynomial), as its manifest's "CRC:" line gives it
// in decimal. Running form for data that arrives in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {

class Crc32 {
 public:
  void Update(const void* data, std::size_t size);
  std::uint32_t value() const { return value_; }

  static std::uint32_t Compute(const void* data, std::size_t size);
  static std::optional<std::uint32_t> ComputeFile(const std::filesystem::path& file);

 private:
  std::uint32_t value_ = 0;
};

}  // namespace engine
