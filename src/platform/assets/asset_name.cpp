/*
 * Folds names to lower case one code point at a time, so names that differ only in case compare
 * equal. Fold walks the bytes once: what Decode accepts goes through FoldCodePoint and back out
 * through Encode, and a byte that Decode rejects is copied unchanged. IsPlain is separate from
 * this and looks at raw bytes.
 */
#include "platform/assets/asset_name.h"

#include <cstdint>

namespace engine {

namespace {

char32_t FoldCodePoint(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  // Latin-1: À..Þ except ×.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // Latin Extended-A: pairs of capital and small letters, with the odd runs below.
  if (c >= 0x100 && c <= 0x17F) {
    // The pair rule below would turn 0x130 into 0x131 and 0x178 into 0x179, which are different
    // letters.
    if (c == 0x130) return 'i';   // İ
    if (c == 0x178) return 0xFF;  // Ÿ
    // Small letters with no capital just before them. The even 0x138 would otherwise become 0x139.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // In these two runs the capitals are odd (0x141 Ł gives 0x142); elsewhere in the block they
    // are even (0x104 Ą gives 0x105).
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddCapitals) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  // Greek capitals Α..Ω (0x3A2 is unassigned).
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  // Cyrillic: Ѐ..Џ and А..Я.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

// Decodes one UTF-8 sequence at `i`; false (and nothing consumed) when it is not valid.
bool Decode(std::string_view s, std::size_t& i, char32_t& out) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t b0 = byte(i);
  std::size_t length = 0;
  char32_t value = 0;
  if (b0 < 0x80) {
    out = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    value = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    value = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    value = b0 & 0x07;
  } else {
    return false;
  }
  // A sequence cut off by the end of the name must be refused before its missing bytes are read.
  if (i + length > s.size()) return false;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms would give one letter two spellings.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // The bytes C1 81 decode to 0x41, the letter A, but two-byte forms start at 0x80, so they are
  // refused.
  if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return false;
  out = value;
  i += length;
  return true;
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string AssetName::Fold(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    char32_t c = 0;
    if (Decode(name, i, c)) {
      Encode(FoldCodePoint(c), out);
    } else {
      // Moving on by a single byte lets decoding pick up again at the next valid sequence.
      out.push_back(name[i]);
      ++i;
    }
  }
  return out;
}

bool AssetName::Equal(std::string_view a, std::string_view b) { return Fold(a) == Fold(b); }

bool AssetName::IsPlain(std::string_view name) {
  if (name.empty() || name.size() > kMaxLength || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the 0x20 test, refusing
    // every non-ASCII name.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace engine
