// What OnCollisionEnter receives: the other side of the contact and how hard it hit.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/contact_point.h"

namespace engine {

class Collider;
class Node;
class Rigidbody;

struct Collision {
  Ref<Collider> collider;    // the other collider
  Ref<Rigidbody> rigidbody;  // the other collider's body (null when static)
  Ref<Node> node;            // the other collider's node
  // The other side's velocity minus this side's just before the step they met in,
  // metres per second (a ball falling at 5 m/s onto the ground sees (0, 5, 0)).
  Vector3 relativeVelocity{0, 0, 0};
  // Total impulse the solver applied on this side in that step, newton-seconds.
  Vector3 impulse{0, 0, 0};
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
