/*
 * Reads colours from hexadecimal text into channels of 0 to 1 and blends them; shading is a mix
 * towards white or black.
 */
#include "color.h"

#include <algorithm>

namespace contentgen {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view hex) {
  if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
  if (hex[0] != '#') return std::nullopt;
  float ch[4] = {0, 0, 0, 1};
  // Six digits fill three channels and leave alpha at 1, eight set alpha too: #ff8000 gives 1,
  // 0.502, 0 and alpha 1.
  for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
    const int hi = HexDigit(hex[1 + i * 2]), lo = HexDigit(hex[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

Color Color::Mix(const Color& o, float t) const {
  return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Color Color::Shade(float amount) const {
  // The target keeps this colour's alpha, so only r, g and b move: 0.2 shaded by 0.25 becomes 0.4.
  const Color target = amount >= 0 ? Color{1, 1, 1, a} : Color{0, 0, 0, a};
  return Mix(target, std::min(1.0f, std::abs(amount)));
}

}  // namespace contentgen
