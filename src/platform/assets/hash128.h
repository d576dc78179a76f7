// A 128-bit content hash: the version key of a cached bundle. Written as 32 hexadecimal
// digits, the high 64 bits first (the canonical form of XXH128). All zero means "none".
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Hash128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  bool isValid() const { return high != 0 || low != 0; }
  std::string ToString() const;
  // Exactly 32 hexadecimal digits (either case); anything else gives the zero hash.
  static Hash128 Parse(std::string_view text);
  // A plain version number as a hash (the cache keys numbered versions this way).
  static Hash128 FromVersion(std::uint32_t version) { return {0, version}; }

  // XXH128 of bytes, or of a whole file (nothing when it cannot be read).
  static Hash128 Compute(const void* data, std::size_t size);
  static std::optional<Hash128> ComputeFile(const std::filesystem::path& file);

  friend auto operator<=>(const Hash128&, const Hash128&) = default;
};

}  // namespace engine
