/*
 * Translates between UTF-8 bytes and code points with bit arithmetic. Decode accepts any bytes and
 * keeps going after bad ones, while Encode trusts its argument: surrogates and values above
 * 0x10FFFF have to be kept out by the caller, which holds for everything Decode returns.
 */
#include "utf8.h"

#include <cstdio>

namespace contentgen {

std::u32string Utf8::Decode(std::string_view text, bool* valid) {
  std::u32string out;
  // No sequence yields more code points than it has bytes, so this is enough for any input.
  out.reserve(text.size());
  if (valid) *valid = true;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      // The lead byte gives the length and the top bits. For C4 84, C4 leaves 4 and 84 adds 4
      // below it: (4 << 6) | 4 = 0x104.
      extra = 1;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3;
      cp = b0 & 0x07;
    } else {
      extra = -1;
    }
    // A sequence cut off by the end of the text is invalid. The sign is tested first because -1
    // would turn into a huge number in the cast.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are not text.
    if (ok && ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
               (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))) {
      ok = false;
    }
    if (!ok) {
      if (valid) *valid = false;
      out.push_back(U'\uFFFD');
      // One byte is skipped, not the whole sequence, so a valid character right after a broken
      // lead byte is still found. A text ending in E2 82 gives two U+FFFD.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

std::string Utf8::Encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

std::string Utf8::Encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) out += Encode(c);
  return out;
}

std::string Utf8::Describe(char32_t cp) {
  // The longest result, "U+" with eight hex digits and the NUL, takes 11 bytes.
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace contentgen
