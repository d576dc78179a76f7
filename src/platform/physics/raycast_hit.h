// The nearest thing a ray met.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class Collider;
class Node;
class Rigidbody;

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 1, 0};  // surface normal at the point, unit
  float distance = 0;       // from the ray's origin, world units
  Ref<Collider> collider;
  Ref<Node> node;            // the collider's own node (a child of a compound body)
  Ref<Rigidbody> rigidbody;  // the body the collider is part of, or null
};

}  // namespace engine
