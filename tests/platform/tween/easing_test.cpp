// The easing curves against values worked out by hand from their formulas, and the shapes
// the game relies on: overshoot, wobble, ends that land exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/tween/easing.h"

namespace {

using engine::Ease;
using engine::Evaluate;

// The name goes into SCOPED_TRACE, so a failure inside a loop over many curves says which curve it
// was.
struct NamedEase {
  const char* name;
  Ease ease;
};

// The list is a function-local static: built on the first call and then shared by reference for
// the rest of the run. The tests that loop over it check nothing about an ease that has no row
// here.
const std::vector<NamedEase>& AllEases() {
  static const std::vector<NamedEase> all = {
      {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},
      {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
      {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},
      {"OutSine", Ease::OutSine},       {"InOutSine", Ease::InOutSine},
      {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack},   {"InElastic", Ease::InElastic},
      {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
      {"Spring", Ease::Spring},
  };
  return all;
}

// Ties the list to the enum's count, so an ease added without a row fails here instead of being
// skipped by the loops below. Only the sizes are compared, so each row has to name a different
// ease.
TEST(Easing, TheTableNamesEveryEase) {
  ASSERT_EQ(AllEases().size(), static_cast<std::size_t>(engine::kEaseCount));
}

// Compared with EXPECT_EQ, not a tolerance, because a tween has to land exactly on its target.
// Some formulas miss the ends by themselves: in elastic at t = 0 gives -2^-10 sin(-43 pi / 6),
// about -0.0005, so the ends need handling apart from the formula.
TEST(Easing, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
  for (const auto& c : AllEases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
  }
}

TEST(Easing, ProgressOutsideTheTweenIsHeldAtTheEnds) {
  for (const auto& c : AllEases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Evaluate(c.ease, -0.25f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
    // NaN fails every ordered comparison, so a clamp made of plain "below 0" and "above 1" checks
    // would let it through to the formula. It has to come out as the start value.
    EXPECT_EQ(Evaluate(c.ease, std::nanf("")), 0.0f);
  }
}

// One hand-computed point on a curve. The expected value is a literal, so a mistake in the formula
// cannot be repeated on both sides of the comparison.
struct MidCase {
  const char* name;
  Ease ease;
  float t;
  float expected;
};

// The in-out curves have extra rows away from the middle because any point-symmetric curve gives
// 0.5 at t = 0.5, whatever its constants are. The quarter points tell them apart: quad gives 2 *
// 0.0625 = 0.125 there and cubic 4 * 0.015625 = 0.0625.
TEST(Easing, EveryCurveMatchesItsFormulaInsideTheTween) {
  // Worked out by hand; s = 1.70158 (back), s' = 1.525 s (in-out back), period p = 0.3
  // (0.45 for in-out elastic) shifted by p / 4.
  const std::vector<MidCase> cases = {
      {"Linear", Ease::Linear, 0.5f, 0.5f},
      {"Linear at a quarter", Ease::Linear, 0.25f, 0.25f},
      {"InQuad", Ease::InQuad, 0.5f, 0.25f},
      {"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
      {"InOutQuad", Ease::InOutQuad, 0.5f, 0.5f},
      {"InOutQuad at a quarter: 2 t^2", Ease::InOutQuad, 0.25f, 0.125f},
      {"InOutQuad at three quarters: 1 - (2 - 2t)^2 / 2", Ease::InOutQuad, 0.75f, 0.875f},
      {"InCubic", Ease::InCubic, 0.5f, 0.125f},
      {"OutCubic", Ease::OutCubic, 0.5f, 0.875f},
      {"InOutCubic", Ease::InOutCubic, 0.5f, 0.5f},
      {"InOutCubic at a quarter: 4 t^3", Ease::InOutCubic, 0.25f, 0.0625f},
      {"InOutCubic at three quarters", Ease::InOutCubic, 0.75f, 0.9375f},
      {"InSine: 1 - cos(pi/4)", Ease::InSine, 0.5f, 0.29289322f},
      {"OutSine: sin(pi/4)", Ease::OutSine, 0.5f, 0.70710678f},
      {"InOutSine", Ease::InOutSine, 0.5f, 0.5f},
      {"InOutSine at a quarter: (1 - cos(pi/4)) / 2", Ease::InOutSine, 0.25f, 0.14644661f},
      // (s + 1) / 8 - s / 4
      {"InBack: below zero", Ease::InBack, 0.5f, -0.0876975f},
      // 1 - (s + 1) / 8 + s / 4
      {"OutBack: past one", Ease::OutBack, 0.5f, 1.0876975f},
      {"InOutBack", Ease::InOutBack, 0.5f, 0.5f},
      // u = 0.5: u^2 ((s' + 1) u - s') / 2 with s' = 2.5949095
      {"InOutBack at a quarter", Ease::InOutBack, 0.25f, -0.0996818f},
      // -2^-5 sin(-23 pi / 6) = -2^-5 / 2
      {"InElastic", Ease::InElastic, 0.5f, -0.015625f},
      // 2^-5 sin(17 pi / 6) + 1 = 1 + 2^-5 / 2
      {"OutElastic", Ease::OutElastic, 0.5f, 1.015625f},
      // 0.5 sin(-pi / 2) + 1
      {"InOutElastic", Ease::InOutElastic, 0.5f, 0.5f},
      // u = -0.5: -0.5 2^-5 sin((-0.5 - 0.1125) 2 pi / 0.45) = -2^-6 sin(-49 pi / 18)
      {"InOutElastic at a quarter", Ease::InOutElastic, 0.25f, 0.0119694f},
      // (sin(0.25625 pi) 0.5^2.2 + 0.5) 1.6 = (0.7208536 * 0.2176376 + 0.5) 1.6
      {"Spring: already past one", Ease::Spring, 0.5f, 1.0510158f},
      // (sin(0.1 pi (0.2 + 0.0025)) 0.9^2.2 + 0.1) 2.08 = (0.0635743 * 0.7931102 + 0.1) 2.08
      {"Spring early", Ease::Spring, 0.1f, 0.3128766f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance covers float rounding and the rounded literals above, and little else. A
    // constant that is off in the fourth digit already fails the back rows.
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f);
  }
}

// Out curves mirror In curves: Out(t) = 1 - In(1 - t).
TEST(Easing, OutCurvesMirrorTheirInCurves) {
  // The first half of each pair holds the family name and the in curve, the second half the out
  // curve that should mirror it.
  const std::vector<std::pair<NamedEase, Ease>> pairs = {
      {{"Quad", Ease::InQuad}, Ease::OutQuad},          {{"Cubic", Ease::InCubic}, Ease::OutCubic},
      {{"Sine", Ease::InSine}, Ease::OutSine},          {{"Back", Ease::InBack}, Ease::OutBack},
      {{"Elastic", Ease::InElastic}, Ease::OutElastic},
  };
  for (const auto& [in, out] : pairs) {
    SCOPED_TRACE(in.name);
    // Runs t from 0.05 to 0.95. The ends are left out because they are checked exactly above.
    for (int i = 1; i < 20; ++i) {
      const float t = i / 20.0f;
      // For back at t = 0.5 this compares 1.0876975 with 1 - (-0.0876975).
      EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in.ease, 1.0f - t), 1e-5f) << "t=" << t;
    }
  }
}

// In-out curves are two halves glued at t = 0.5; a wrong constant in either half shows up
// as a jump there or as a lopsided curve.
TEST(Easing, InOutCurvesAreContinuousAndPointSymmetric) {
  const std::vector<NamedEase> cases = {
      {"InOutQuad", Ease::InOutQuad},       {"InOutCubic", Ease::InOutCubic},
      {"InOutSine", Ease::InOutSine},       {"InOutBack", Ease::InOutBack},
      {"InOutElastic", Ease::InOutElastic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The two samples are 2e-4 apart, so the tolerance has to leave room for the slope of a steep
    // curve. In-out back climbs at about 5.6 in the middle, which is a difference of 1.1e-3
    // without any jump.
    EXPECT_NEAR(Evaluate(c.ease, 0.5f - 1e-4f), Evaluate(c.ease, 0.5f + 1e-4f), 2e-3f);
    // Stops at t = 0.45, since each check already reads the mirrored point in the second half.
    for (int i = 1; i < 10; ++i) {
      const float t = i / 20.0f;
      EXPECT_NEAR(Evaluate(c.ease, t), 1.0f - Evaluate(c.ease, 1.0f - t), 1e-5f) << "t=" << t;
    }
  }
}

// What a curve does strictly between its ends. The extremes start far outside any curve's range,
// so the first sample replaces both.
struct Sampled {
  float min = 1e9f;
  float max = -1e9f;
  int crossingsOfZero = 0;  // sign changes of f(t)
  int crossingsOfOne = 0;   // sign changes of f(t) - 1
};

// Walks the curve at t = 0.001 to 0.999. The exact 0 and 1 at the ends are left out, so min, max
// and the crossings describe only the inside.
Sampled Sample(Ease ease) {
  Sampled s;
  float previous = 0;
  constexpr int kSteps = 1000;
  for (int i = 1; i < kSteps; ++i) {
    const float v = Evaluate(ease, static_cast<float>(i) / kSteps);
    s.min = std::min(s.min, v);
    s.max = std::max(s.max, v);
    // The first sample has nothing before it. Comparing it with the initial 0 would count a false
    // crossing for a curve that dips at once, as in back does.
    if (i > 1) {
      // A sample of exactly zero counts as not below, so touching zero from above and rising again
      // is no crossing. The same holds for one.
      if ((previous < 0) != (v < 0)) ++s.crossingsOfZero;
      if ((previous < 1) != (v < 1)) ++s.crossingsOfOne;
    }
    previous = v;
  }
  return s;
}

TEST(Easing, GentleCurvesStayInsideTheWayAndNeverTurnBack) {
  const std::vector<NamedEase> cases = {
      {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},   {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},   {"OutSine", Ease::OutSine},
      {"InOutSine", Ease::InOutSine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float previous = 0;
    for (int i = 1; i <= 100; ++i) {
      const float v = Evaluate(c.ease, i / 100.0f);
      // No tolerance here: a single step back fails, even one of rounding size. Because previous
      // starts at 0, the first step also checks that the curve does not dip below the start.
      EXPECT_GE(v, previous) << "t=" << i / 100.0f;
      EXPECT_LE(v, 1.0f);
      previous = v;
    }
  }
}

TEST(Easing, BackCurvesOvershootByAboutATenth) {
  const Sampled in = Sample(Ease::InBack);
  const Sampled out = Sample(Ease::OutBack);
  const Sampled inOut = Sample(Ease::InOutBack);
  // s = 1.70158 is the constant whose overshoot is 10 % of the way.
  EXPECT_NEAR(in.min, -0.1f, 2e-3f);
  // In back is t^2 ((s + 1) t - s), lowest at t = 2s / (3 (s + 1)) = 0.42, where it is -0.1000.
  // Out back is its mirror, so it peaks at 1.1.
  EXPECT_NEAR(out.max, 1.1f, 2e-3f);
  EXPECT_LE(in.max, 1.0f);
  EXPECT_GE(out.min, 0.0f);
  // The in-out curve halves the swing of each side but uses the larger s' = 2.5949095, which
  // brings the dip back to -0.1002. Using plain s here would leave it visibly too shallow.
  EXPECT_NEAR(inOut.min, -0.1f, 3e-3f);
  EXPECT_NEAR(inOut.max, 1.1f, 3e-3f);
}

TEST(Easing, ElasticAndSpringCurvesOscillate) {
  struct Case {
    const char* name;
    Ease ease;
    int minCrossingsOfZero;
    int minCrossingsOfOne;
  };
  // The counts are lower bounds, and a 0 asks nothing of that end.
  const std::vector<Case> cases = {
      {"InElastic wobbles around the start", Ease::InElastic, 4, 0},
      {"OutElastic wobbles around the end", Ease::OutElastic, 0, 4},
      {"InOutElastic wobbles at both ends", Ease::InOutElastic, 2, 2},
      {"Spring rings around the end", Ease::Spring, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sampled s = Sample(c.ease);
    // A period of 0.3 spans 300 samples, so the in and out elastic swings are far too wide to be
    // stepped over.
    EXPECT_GE(s.crossingsOfZero, c.minCrossingsOfZero);
    EXPECT_GE(s.crossingsOfOne, c.minCrossingsOfOne);
    // Amplitude 1 and the 2^-10t envelope keep the swing small.
    EXPECT_GT(s.min, -0.5f);
    EXPECT_LT(s.max, 1.5f);
  }
}

}  // namespace
