/*
 * Converts 128-bit hashes to and from hexadecimal text and computes them with XXH3, in one call
 * for memory or in 64 KiB pieces for a file.
 */
#include "platform/assets/hash128.h"

#include <xxhash.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace engine {

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Hash128::ToString() const {
  // 32 digits and the terminating zero. Padding each half to 16 digits keeps leading zeros, so
  // Parse accepts the text again.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return text;
}

Hash128 Hash128::Parse(std::string_view text) {
  if (text.size() != 32) return {};
  Hash128 h;
  for (std::size_t i = 0; i < 32; ++i) {
    const int v = HexValue(text[i]);
    if (v < 0) return {};
    // The first 16 digits fill high and the rest low, each digit pushing the earlier ones up four
    // bits: a text of 30 zeros and "1f" gives high 0 and low 31.
    std::uint64_t& half = i < 16 ? h.high : h.low;
    half = (half << 4) | static_cast<std::uint64_t>(v);
  }
  return h;
}

Hash128 Hash128::Compute(const void* data, std::size_t size) {
  const XXH128_hash_t h = XXH3_128bits(data, size);
  return {h.high64, h.low64};
}

std::optional<Hash128> Hash128::ComputeFile(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(),
                                                                        &XXH3_freeState);
  if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) return std::nullopt;
  std::vector<unsigned char> buffer(1 << 16);
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0)
    XXH3_128bits_update(state.get(), buffer.data(), n);
  // A read error ends the loop just as the end of the file does; without this test, the hash of a
  // partly read file would be returned.
  if (std::ferror(in.get())) return std::nullopt;
  const XXH128_hash_t h = XXH3_128bits_digest(state.get());
  return Hash128{h.high64, h.low64};
}

}  // namespace engine
