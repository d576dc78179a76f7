// UTF-8 text to code points and back. Bytes that are not valid UTF-8 read as U+FFFD, one
// per bad byte, so broken text shows where it broke instead of vanishing.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  static std::u32string Decode(std::string_view text);
  static std::string Encode(std::u32string_view text);
  static void Append(std::string& out, char32_t codePoint);
  static std::size_t Length(std::string_view text) { return Decode(text).size(); }
};

}  // namespace engine
