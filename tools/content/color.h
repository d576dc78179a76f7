// A colour with straight (not premultiplied) alpha, channels 0..1, as the style files
// write them: "#rrggbb" or "#rrggbbaa".
#pragma once

#include <optional>
#include <string_view>

namespace contentgen {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static std::optional<Color> Parse(std::string_view hex);
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Linear mix: t = 0 gives this colour, 1 gives `other`.
  Color Mix(const Color& other, float t) const;
  // Lighter (amount > 0) or darker (amount < 0) towards white or black.
  Color Shade(float amount) const;
};

}  // namespace contentgen
