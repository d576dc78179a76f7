// The engine's one seedable random generator. Tests seed it; the game seeds it from the
// clock at start-up.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // A float in [min, max] (both ends included).
  static float Range(float min, float max);
  // An integer in [min, max) (max excluded); min when the range is empty.
  static int Range(int min, int max);
  // A float in [0, 1].
  static float value();
  static std::mt19937& Generator();
};

}  // namespace engine
