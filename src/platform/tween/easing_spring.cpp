// Spring easing: rushes to the target, overshoots by about 8 % and rings out around it, a
// sine whose frequency rises with t under a (1 - t)^2.2 envelope.
#include <cmath>
#include <numbers>

#include "platform/tween/easing_curves.h"

namespace engine::easing {

float Spring(float t) {
  constexpr float kPi = std::numbers::pi_v<float>;
  const float ring = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f);
  return (ring + t) * (1.0f + 1.2f * (1.0f - t));
}

}  // namespace engine::easing
