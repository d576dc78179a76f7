// Points and counters that only grow: a sum past the int range stops at its end instead of
// wrapping round to a negative score.
#pragma once

#include <limits>

inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
