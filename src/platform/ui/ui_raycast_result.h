// An interface element under a screen point.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class Canvas;
class Graphic;
class Node;

struct UiRaycastResult {
  Ref<Node> node;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;
  Vector3 worldPosition{0, 0, 0};  // where the pointer meets the element
  float distance = 0;              // from the camera (0 for overlays)
};

}  // namespace engine
