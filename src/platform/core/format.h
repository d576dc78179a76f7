// Composite formats with numbered placeholders: Format("{0} of {1}", 3, 5) == "3 of 5".
// "{{" and "}}" stand for literal braces; a placeholder without an argument stays as written.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Text of a value as the game prints it: integers in decimal, floating-point numbers in
// their shortest round-trip form ("0.5", "15", "0.1"), booleans as "True"/"False".
std::string ToString(std::string_view value);
std::string ToString(const std::string& value);
std::string ToString(const char* value);
std::string ToString(char value);
std::string ToString(bool value);
std::string ToString(float value);
std::string ToString(double value);
template <typename T>
requires std::is_integral_v<T> std::string ToString(T value) { return std::to_string(value); }

std::string FormatList(std::string_view format, const std::vector<std::string>& args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatList(format, std::vector<std::string>{ToString(args)...});
}

}  // namespace engine
