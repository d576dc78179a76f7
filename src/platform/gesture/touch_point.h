// A touch as the gestures see it: where it is, where it was a frame ago, where it began
// and what it landed on.
#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/raycast_hit.h"

namespace engine {

class Camera;
class Node;

struct TouchPoint {
  int id = 0;                      // the device's finger id
  Vector2 position{0, 0};          // pixels from the bottom-left corner
  Vector2 previousPosition{0, 0};  // at the previous report
  Vector2 startPosition{0, 0};     // where it went down
  float startTime = 0;             // unscaled seconds when it went down
  Ref<Node> target;                // the node whose gestures own it; null: none
  std::optional<RaycastHit> hit;   // what the ray through it met when it went down
  Ref<Camera> camera;              // the camera that ray came from
  bool claimed = false;            // the interface took it: no 3D gesture hears it
};

}  // namespace engine
