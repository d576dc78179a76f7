// One pointer (a finger, or the mouse acting as finger 0) as the interface's event
// handlers hear it. Positions are screen pixels from the bottom-left corner.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class Camera;
class Node;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position{0, 0};
  Vector2 delta{0, 0};              // since the previous event of this pointer
  Vector2 pressPosition{0, 0};      // where it went down
  Ref<Node> pointerPress;           // what took the press
  Ref<Node> pointerDrag;            // what takes the drag
  Ref<Node> pointerCurrentRaycast;  // the element under it now
  Ref<Camera> pressEventCamera;     // the camera of the pressed element's canvas (none: overlay)
  bool dragging = false;
};

}  // namespace engine
