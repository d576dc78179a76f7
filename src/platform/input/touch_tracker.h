// Turns a stream of raw finger events into each frame's touches with their phases: a
// finger reports Began in the frame it went down (also when it came up again in the same
// frame, in which case Ended follows in the next), then Moved or Stationary, then Ended
// or Canceled once, after which it is gone and its id is free again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/input_events.h"
#include "platform/input/touch.h"

namespace engine {

class TouchTracker {
 public:
  // Applies one frame's events (in order) at game time `time`, seconds.
  void Update(const std::vector<InputEvents::Finger>& events, double time);
  const std::vector<Touch>& touches() const { return touches_; }
  // Fingers down now (not counting those reporting Ended or Canceled this frame).
  int heldCount() const;
  void Reset();

 private:
  struct Finger {
    std::int64_t source = 0;
    int id = 0;
    Vector2 position{0, 0};
    Vector2 reported{0, 0};
    Vector2 start{0, 0};
    double lastChange = 0;
    bool beganReported = false;
    bool up = false;
    bool cancelled = false;
    bool done = false;  // reported Ended or Canceled: removed next frame
  };

  Finger* FindActive(std::int64_t source);
  int FreeId(int wanted) const;

  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
};

}  // namespace engine
