// What a flat ray or a ray through the 2D colliders' planes met.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class Collider2D;
class Node;

struct RaycastHit2D {
  Vector2 point{0, 0};
  // Outward normal where a flat ray crossed the outline; zero for a ray through the
  // collider's plane, which meets its face rather than an edge.
  Vector2 normal{0, 0};
  float distance = 0;  // along the ray, world units
  Ref<Collider2D> collider;
  Ref<Node> node;
};

}  // namespace engine
