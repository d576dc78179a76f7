// Quadratic easing: the gentlest acceleration, for most UI slides.
#include "platform/tween/easing_curves.h"

namespace engine::easing {

float InQuad(float t) { return t * t; }

float OutQuad(float t) { return t * (2.0f - t); }

float InOutQuad(float t) {
  if (t < 0.5f) return 2.0f * t * t;
  const float u = -2.0f * t + 2.0f;
  return 1.0f - u * u / 2.0f;
}

}  // namespace engine::easing
