// The seedable generator: repeatable sequences and the ends of its ranges.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/random.h"

namespace {

using engine::Random;

// Reseeds first, then mixes three kinds of draw, 30 numbers in all, so equal results also show
// that the kinds share one repeatable sequence.
std::vector<float> Draw(std::uint32_t seed) {
  Random::InitState(seed);
  std::vector<float> out;
  for (int i = 0; i < 10; ++i) {
    out.push_back(Random::value());
    out.push_back(Random::Range(-5.0f, 5.0f));
    out.push_back(static_cast<float>(Random::Range(0, 100)));
  }
  return out;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  EXPECT_EQ(Draw(2024), Draw(2024));
  EXPECT_NE(Draw(2024), Draw(2025));
}

TEST(RandomTest, IntegerRangeIncludesItsMinimumAndExcludesItsMaximum) {
  Random::InitState(1);
  std::set<int> seen;
  // With 1000 draws from three values, missing one is practically impossible.
  for (int i = 0; i < 1000; ++i) seen.insert(Random::Range(0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(RandomTest, AnEmptyIntegerRangeGivesItsMinimum) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  // A maximum below the minimum counts as empty too; the ends are not swapped.
  EXPECT_EQ(Random::Range(5, 3), 5);
}

TEST(RandomTest, FloatsStayWithinTheirRange) {
  Random::InitState(3);
  for (int i = 0; i < 1000; ++i) {
    const float v = Random::value();
    EXPECT_GE(v, 0);
    // The upper end is allowed here, unlike in the integer range.
    EXPECT_LE(v, 1);
    const float r = Random::Range(1.5f, 2.0f);
    EXPECT_GE(r, 1.5f);
    EXPECT_LE(r, 2.0f);
  }
}

}  // namespace
