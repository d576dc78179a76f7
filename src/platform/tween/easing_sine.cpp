// Sine easing: a quarter (or half) of a cosine wave, softer than quadratic at the ends.
#include <cmath>
#include <numbers>

#include "platform/tween/easing_curves.h"

namespace engine::easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

float InSine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }

float OutSine(float t) { return std::sin(t * kPi / 2.0f); }

float InOutSine(float t) { return -(std::cos(kPi * t) - 1.0f) / 2.0f; }

}  // namespace engine::easing
