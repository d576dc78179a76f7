// Where input comes from: the SDL window and devices, or a script. The input system
// polls its backend once per frame, at the start of the frame.
#pragma once

#include "platform/input/input_events.h"

namespace engine {

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Appends what happened since the last poll.
  virtual void Poll(InputEvents& events) = 0;
};

}  // namespace engine
