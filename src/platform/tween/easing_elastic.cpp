// Elastic easing: an exponentially damped sine, amplitude 1 and period 0.3 of the tween
// (0.45 for InOut, whose halves run at double speed).
#include <cmath>
#include <numbers>

#include "platform/tween/easing_curves.h"

namespace engine::easing {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPeriod = 0.3f;
constexpr float kInOutPeriod = kPeriod * 1.5f;
// With amplitude 1 the wave starts a quarter period early, so it passes through the end
// value at the end.
constexpr float kShift = kPeriod / 4.0f;
constexpr float kInOutShift = kInOutPeriod / 4.0f;
}  // namespace

float InElastic(float t) {
  const float u = t - 1.0f;
  return -(std::exp2(10.0f * u) * std::sin((u - kShift) * kTwoPi / kPeriod));
}

float OutElastic(float t) {
  return std::exp2(-10.0f * t) * std::sin((t - kShift) * kTwoPi / kPeriod) + 1.0f;
}

float InOutElastic(float t) {
  const float u = 2.0f * t - 1.0f;
  const float wave = std::sin((u - kInOutShift) * kTwoPi / kInOutPeriod);
  if (t < 0.5f) return -0.5f * std::exp2(10.0f * u) * wave;
  return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

}  // namespace engine::easing
