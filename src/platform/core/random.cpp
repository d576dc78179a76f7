/*
 * Draws floats and integers from one shared Mersenne Twister, so each draw shifts what later
 * callers get.
 */
#include "platform/core/random.h"

namespace engine {

std::mt19937& Random::Generator() {
  static std::mt19937 generator(5489u);
  return generator;
}

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

float Random::value() {
  // 24 random bits map exactly onto [0, 1] in float.
  return static_cast<float>(Generator()() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: Range(3, 5) gives 3 or 4.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Generator());
}

}  // namespace engine
