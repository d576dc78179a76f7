// The budget of a wait on real I/O (a download, the content server, a child process)
// while frames of a fixed game time run. Headless frames of the optimised build take a
// fraction of a millisecond: a wait that counted frames alone would give up after a few
// real milliseconds, long before a download from loopback is through. This one runs out
// only when its seconds have passed in game time and in real time both, and it paces the
// frames so that the game does not run far ahead of the clock meanwhile:
// - until the game-time budget is spent, a frame lasts at least kMinFrame of real time
//   (at 1/60 s that is still about 17 times faster than real time);
// - after it, a frame lasts its game time, so the remaining real time adds at most as
//   much game time again.
// Frames slower than that (the sanitizer build) are not slowed further.
#pragma once

#include <chrono>

namespace test {

class RealTimeWait {
 public:
  static constexpr std::chrono::microseconds kMinFrame{1000};

  // `seconds` of game time and of real time; `dt` is the game time of one frame.
  RealTimeWait(double seconds, double dt);

  // Called after each frame: sleeps as the pacing asks. False once both budgets are spent.
  bool FrameDone();

 private:
  using Clock = std::chrono::steady_clock;
  double seconds_;
  double dt_;
  long frames_ = 0;
  long budgetFrames_;  // frames that make up the game-time budget
  Clock::time_point start_;
  Clock::time_point due_;  // when the next frame may start
};

}  // namespace test
