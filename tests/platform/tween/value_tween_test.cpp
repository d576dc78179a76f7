// Value tweens: the update callback gets the eased value of each type, the last one exact,
// and bound tweens write into the object they are bound to.
#include <vector>

#include "tween_fixture.h"

namespace tween_test {
namespace {

using engine::Color;
using engine::Ease;
using engine::Ref;
using engine::Tween;
using engine::Vector2;
using engine::Vector3;

class ValueTweenTest : public TweenTest {};

TEST_F(ValueTweenTest, ColorValueGetsTheEasedColourAndEndsOnTheTarget) {
  std::vector<Color> seen;
  const Color from{0.1f, 0.2f, 0.3f, 0.0f};
  const Color to{0.9f, 0.6f, 0.3f, 1.0f};
  Tween::Value(from, to, 1.0f, [&](Color c) { seen.push_back(c); }).SetEase(Ease::InQuad);
  RunFrames(kFramesPerSecond / 2);
  ASSERT_EQ(seen.size(), 25u);
  // A quarter of the way by half time.
  const Color half = seen.back();
  EXPECT_NEAR(half.r, 0.3f, 1e-5f);
  EXPECT_NEAR(half.g, 0.3f, 1e-5f);
  EXPECT_NEAR(half.b, 0.3f, 1e-5f);
  EXPECT_NEAR(half.a, 0.25f, 1e-5f);
  RunFrames(kFramesPerSecond);
  ASSERT_EQ(seen.size(), 50u);
  EXPECT_EQ(seen.back(), to);
}

TEST_F(ValueTweenTest, Vector2ValueGetsTheEasedValueAndEndsOnTheTarget) {
  std::vector<Vector2> seen;
  // 0.7 + (0.1 - 0.7) * 1 is not 0.1 in floats; the last step must still be exactly 0.1.
  const Vector2 from{0.7f, -3.0f};
  const Vector2 to{0.1f, 0.3f};
  Tween::Value(from, to, 1.0f, [&](Vector2 v) { seen.push_back(v); }).SetEase(Ease::OutCubic);
  RunFrames(kFramesPerSecond / 2);
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back().x, 0.7f - 0.6f * 0.875f, 1e-5f);
  EXPECT_NEAR(seen.back().y, -3.0f + 3.3f * 0.875f, 1e-5f);
  RunFrames(kFramesPerSecond);
  ASSERT_EQ(seen.size(), 50u);
  EXPECT_EQ(seen.back(), to);
}

// Pairs whose straight interpolation at 1 misses the target by a rounding error.
TEST_F(ValueTweenTest, EveryValueTypeLandsExactlyOnAwkwardTargets) {
  float f = 0;
  Vector2 v2{0, 0};
  Vector3 v3{0, 0, 0};
  Color c;
  Tween::Value(0.9f, 0.2f, 0.3f, [&](float v) { f = v; }).SetEase(Ease::OutElastic);
  Tween::Value(Vector2{0.7f, -3.0f}, Vector2{0.2f, 0.3f}, 0.3f, [&](Vector2 v) { v2 = v; });
  Tween::Value(Vector3{0.9f, -3.0f, 0.3f}, Vector3{0.15f, 0.7f, 0.1f}, 0.3f, [&](Vector3 v) {
    v3 = v;
  }).SetEase(Ease::Spring);
  Tween::Value(Color{0.9f, 0.7f, 0.4f, 0.3f}, Color{0.1f, 0.2f, 0.1f, 0.1f}, 0.3f, [&](Color v) {
    c = v;
  }).SetEase(Ease::InOutBack);
  RunFrames(20);
  EXPECT_EQ(f, 0.2f);
  EXPECT_EQ(v2, Vector2(0.2f, 0.3f));
  EXPECT_EQ(v3, Vector3(0.15f, 0.7f, 0.1f));
  EXPECT_EQ(c, Color(0.1f, 0.2f, 0.1f, 0.1f));
}

TEST_F(ValueTweenTest, ABoundTweenFadesTheComponentItIsBoundTo) {
  // As the UI will write a canvas-group fade.
  Fader* group = MakeNode()->AddComponent<Fader>();
  group->alpha = 0.8f;
  bool faded = false;
  Tween::Value(group, group->alpha, 0.f, 0.5f, [g = Ref(group)](float a) {
    g->alpha = a;
  }).OnComplete([&] { faded = true; });
  RunFrames(kFramesPerSecond / 4);
  EXPECT_NEAR(group->alpha, 0.8f * (1 - 12 / 25.0f), 1e-5f);
  EXPECT_TRUE(Tween::IsTweening(group));
  EXPECT_TRUE(Tween::IsTweening(group->node()));
  RunFrames(kFramesPerSecond / 4 + 1);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_TRUE(faded);
}

TEST_F(ValueTweenTest, ADelayedValueTweenHoldsOffThenStartsFromItsFromValue) {
  std::vector<float> seen;
  Tween::Value(2.0f, 4.0f, 0.1f, [&](float v) { seen.push_back(v); }).SetDelay(0.1f);
  RunFrames(4);
  EXPECT_TRUE(seen.empty());
  RunFrames(1);  // the delay is over: the first value is the start
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], 2.0f);
  RunFrames(10);
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen.back(), 4.0f);
}

}  // namespace
}  // namespace tween_test
