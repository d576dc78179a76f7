// Cubic easing: a firmer start or stop than quadratic.
#include "platform/tween/easing_curves.h"

namespace engine::easing {

float InCubic(float t) { return t * t * t; }

float OutCubic(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}

float InOutCubic(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  const float u = -2.0f * t + 2.0f;
  return 1.0f - u * u * u / 2.0f;
}

}  // namespace engine::easing
