// What an input backend hands over for one frame: raw finger, mouse and key events in the
// order they happened, and the latest sensor readings. The input system turns these
// into the frame's touches and key states.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/gyroscope.h"
#include "platform/input/key_code.h"

namespace engine {

struct InputEvents {
  struct Finger {
    enum Kind { Down, Move, Up, Cancel } kind = Down;
    std::int64_t source = 0;  // the device's own id of the finger
    int fingerId = -1;        // the id to report, or -1 to give the lowest free one
    Vector2 position{0, 0};   // pixels from the bottom-left corner
  };
  struct Button {
    int button = 0;  // 0 primary, 1 secondary, 2 middle
    bool down = false;
    Vector2 position{0, 0};
  };
  struct Key {
    KeyCode key = KeyCode::None;
    bool down = false;
  };

  std::vector<Finger> fingers;
  std::vector<Button> buttons;
  std::vector<Key> keys;
  bool mouseMoved = false;
  Vector2 mousePosition{0, 0};  // latest, when mouseMoved
  Gyroscope gyro;
  // The device has a touch screen: the mouse is not turned into finger 0.
  bool touchScreen = false;

  void Clear() { *this = InputEvents{}; }
};

}  // namespace engine
