// UTF-8 text as the content files hold it: decoding to code points and back. Letters of
// every alphabet (Ą, ß, Œ, Ñ) are single code points here, which is what the game counts
// as one letter.
#pragma once

#include <string>
#include <string_view>

namespace contentgen {

class Utf8 {
 public:
  // Code points of `text`; an invalid byte sequence becomes U+FFFD and sets *valid false.
  static std::u32string Decode(std::string_view text, bool* valid = nullptr);
  static std::string Encode(char32_t codePoint);
  static std::string Encode(std::u32string_view text);
  // "U+0104" style, for messages about invisible or unusual characters.
  static std::string Describe(char32_t codePoint);
};

}  // namespace contentgen
