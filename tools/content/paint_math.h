// The small shading steps every painter of the content build uses.
#pragma once

#include <algorithm>

namespace contentgen {

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// 0 below edge0, 1 above edge1, a smooth S between.
inline float SmoothStep(float edge0, float edge1, float x) {
  const float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

}  // namespace contentgen
