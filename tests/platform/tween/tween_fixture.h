// A fresh engine with an empty scene, driven by fixed 0.02 s frames, for the tween tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/tween/tween.h"

namespace tween_test {

inline constexpr double kDt = 0.02;  // seconds per frame
// Frames in a 1 s tween at kDt.
inline constexpr int kFramesPerSecond = 50;

// A stand-in for the UI's faded things: a component with a value only a bound tween knows.
class Fader : public engine::Component {
 public:
  float alpha = 1;
};

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { engine_.CreateScene("t"); }

  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Frame(kDt);
  }
  engine::Node* MakeNode(const char* name = "n", engine::Node* parent = nullptr) {
    return engine::Node::Create(name, parent);
  }

  engine::Engine engine_;
};

inline ::testing::AssertionResult Near(const engine::Vector3& actual,
                                       const engine::Vector3& expected, float tolerance) {
  if (std::abs(actual.x - expected.x) <= tolerance &&
      std::abs(actual.y - expected.y) <= tolerance && std::abs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
         << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Angles in degrees compared on the circle (359.9999 is near 0).
inline ::testing::AssertionResult AngleNear(float actual, float expected, float tolerance) {
  const float difference = std::abs(std::remainder(actual - expected, 360.0f));
  if (difference <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual << " degrees is " << difference << " degrees away from " << expected;
}

}  // namespace tween_test
