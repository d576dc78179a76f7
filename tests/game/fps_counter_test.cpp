/*
 * Checks the meter's reading before and after its measuring interval ends, using worlds with a
 * fixed frame time so the expected rate is known exactly.
 */
#include "game/fps_counter.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

TEST(FpsCounter, ReadsFifteenUntilTheFirstIntervalEnds) {
  test::TestWorld world(1.0 / 30);
  auto* meter = engine::Node::Create("fps")->AddComponent<fpsCounter>();
  world.RunFor(0.9);
  EXPECT_FLOAT_EQ(meter->fps, 15.0f);
}

TEST(FpsCounter, ASteadyRateReadsAsThatRate) {
  for (double rate : {10.0, 15.0, 25.0, 60.0}) {
    SCOPED_TRACE(rate);
    test::TestWorld world(1.0 / rate);
    auto* meter = engine::Node::Create("fps")->AddComponent<fpsCounter>();
    world.RunFor(2.5);
    EXPECT_NEAR(meter->fps, rate, rate * 0.02);
  }
}

// With 3 seconds set before the first frame, the reading is still 15 at 2.5 s and becomes the true
// 20 by 3.5 s.
TEST(FpsCounter, ALongerIntervalFromTheContentIsKept) {
  test::TestWorld world(1.0 / 20);
  auto* meter = engine::Node::Create("fps")->AddComponent<fpsCounter>();
  meter->updateInterval = 3;
  world.RunFor(2.5);
  EXPECT_FLOAT_EQ(meter->fps, 15.0f);
  world.RunFor(1.0);
  EXPECT_NEAR(meter->fps, 20.0f, 0.5f);
}

}  // namespace
