#include "support/real_time_wait.h"

#include <thread>

namespace test {

RealTimeWait::RealTimeWait(double seconds, double dt)
    : seconds_(seconds),
      dt_(dt),
      // Whole frames; the small slack keeps 1.0 / 0.02 at 50 frames, as RunFor counts.
      budgetFrames_(static_cast<long>(seconds / dt + 1e-6)),
      start_(Clock::now()),
      due_(start_) {}

bool RealTimeWait::FrameDone() {
  ++frames_;
  const auto now = Clock::now();
  if (frames_ >= budgetFrames_ && now - start_ >= std::chrono::duration<double>(seconds_))
    return false;
  if (frames_ < budgetFrames_)
    due_ += kMinFrame;
  else
    due_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt_));
  // A slow frame is not made up for by a burst of fast ones.
  if (due_ < now) due_ = now;
  std::this_thread::sleep_until(due_);
  return true;
}

}  // namespace test
