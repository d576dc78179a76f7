// Back easing: pulls back before setting off (In) or overshoots and returns (Out), about
// 10 % of the way, like a tile nudged into its slot.
#include "platform/tween/easing_curves.h"

namespace engine::easing {

namespace {
// Overshoot of In and Out: the curve reaches 10 % past its end.
constexpr float kOvershoot = 1.70158f;
// InOut runs each half at double speed, so it takes a larger constant for the same 10 %.
constexpr float kInOutOvershoot = kOvershoot * 1.525f;
}  // namespace

float InBack(float t) { return (kOvershoot + 1.0f) * t * t * t - kOvershoot * t * t; }

float OutBack(float t) {
  const float u = t - 1.0f;
  return 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
}

float InOutBack(float t) {
  constexpr float s = kInOutOvershoot;
  if (t < 0.5f) {
    const float u = 2.0f * t;
    return u * u * ((s + 1.0f) * u - s) / 2.0f;
  }
  const float u = 2.0f * t - 2.0f;
  return (u * u * ((s + 1.0f) * u + s) + 2.0f) / 2.0f;
}

}  // namespace engine::easing
