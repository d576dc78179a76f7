// The device's input for this frame, as the game asks it. Answers come from the current
// engine's input system; with none, there are no touches and no keys.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/input/gyroscope.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace engine {

class Input {
 public:
  static int touchCount();
  // The i-th touch of this frame (0 <= i < touchCount()); out of range: a default touch.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  static bool touchSupported();

  // Held now / went down this frame / came up this frame.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();

  // 0 is the primary button (or, on a touch screen, a finger down).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();

  static Gyroscope gyro();
};

}  // namespace engine
