/*
 * Turns values into text and fills numbered placeholders. Arguments reach FormatList already
 * converted by the ToString overloads, and it makes one left-to-right pass over the format,
 * unescaping, substituting or copying as it goes. Inserted text is not scanned again, so braces
 * inside an argument come out unchanged.
 */
#include "platform/core/format.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string ToString(std::string_view value) { return std::string(value); }
std::string ToString(const std::string& value) { return value; }
// Constructing std::string from a null pointer is undefined, so null becomes empty text.
std::string ToString(const char* value) { return value ? std::string(value) : std::string(); }
std::string ToString(char value) { return std::string(1, value); }
std::string ToString(bool value) { return value ? "True" : "False"; }

namespace {
template <typename F>
std::string ShortestFloat(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // Without a precision argument, to_chars picks the shortest text that reads back as the same
  // value. It writes no terminator, so result.ptr marks the end.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
}  // namespace

std::string ToString(float value) { return ShortestFloat(value); }
std::string ToString(double value) { return ShortestFloat(value); }

std::string FormatList(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = format.find('}', i + 1);
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = format.substr(i + 1, close - i - 1);
        size_t index = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The digits must parse to the last character: with two arguments "{1}" gives index 1,
        // while "{1x}" and "{2}" fall through and are copied character by character.
        if (ec == std::errc() && ptr == digits.data() + digits.size() && index < args.size()) {
          out += args[index];
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace engine
