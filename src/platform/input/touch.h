// One touch of this frame, as the device reports it to the game.
#pragma once

#include "platform/core/math.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  // Small and reused: the lowest id not held by another finger when this one went down.
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position{0, 0};       // pixels from the bottom-left corner
  Vector2 deltaPosition{0, 0};  // pixels since the previous frame
  Vector2 rawPosition{0, 0};    // where it went down
  float deltaTime = 0;          // seconds since the touch last changed
  int tapCount = 1;
};

}  // namespace engine
