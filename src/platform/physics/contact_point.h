// One point of a contact, as the receiving side sees it.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class Collider;

struct ContactPoint {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 1, 0};  // unit; points from the other collider towards this one
  float separation = 0;     // negative while the shapes overlap, world units
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

}  // namespace engine
