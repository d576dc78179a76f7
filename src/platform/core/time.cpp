#include "platform/core/time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Get().time(); }
}  // namespace

float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
float Time::deltaTime() {
  return static_cast<float>(T().inFixedStep ? T().fixedDeltaTime : T().deltaTime);
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = std::max(1e-4f, seconds); }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
std::uint64_t Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }

FixedSteps ComputeFixedSteps(double accumulator, double deltaTime, double fixedDeltaTime,
                             int maxSteps) {
  // A step is taken when the accumulator holds a whole step give or take a rounding error,
  // so fifty frames of 0.02 s make exactly fifty steps.
  constexpr double kSlack = 1e-9;
  double acc = accumulator + deltaTime;
  int steps = static_cast<int>(std::floor((acc + kSlack) / fixedDeltaTime));
  steps = std::max(steps, 0);
  double remainder = acc - steps * fixedDeltaTime;
  if (steps > maxSteps) {
    steps = maxSteps;
    remainder = 0;  // the rest of a long hitch is dropped
  }
  if (remainder < 0) remainder = 0;
  return {steps, remainder};
}

}  // namespace engine
