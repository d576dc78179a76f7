// The game clock of the current engine. Game time ("time", "deltaTime") follows
// timeScale; unscaled and real time do not. Seconds throughout.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;       // game time at the start of this frame
  double deltaTime = 0;  // game seconds since the last frame
  double unscaledTime = 0;
  double unscaledDeltaTime = 0;
  double realtimeSinceStartup = 0;
  double fixedTime = 0;
  double fixedDeltaTime = 0.02;         // fixed step, seconds
  double maximumDeltaTime = 1.0 / 3.0;  // a hitch longer than this is clamped
  double timeScale = 1;
  std::uint64_t frameCount = 0;
  int targetFrameRate = 60;
  bool inFixedStep = false;
};

class Time {
 public:
  static float time();
  static float deltaTime();  // inside FixedUpdate: the fixed step
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static float fixedTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::uint64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

// How many fixed steps a frame takes: the accumulator grows by the frame's game time and
// gives one step per whole fixed step, at most maxSteps (a long hitch is dropped rather
// than replayed, so nothing flies off the board).
struct FixedSteps {
  int steps;
  double remainder;
};
FixedSteps ComputeFixedSteps(double accumulator, double deltaTime, double fixedDeltaTime,
                             int maxSteps);

}  // namespace engine
