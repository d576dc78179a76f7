// A plane as a unit normal and a distance: a point p lies on it when
// dot(normal, p) + distance == 0 and on the normal's side when the sum is positive.
// Camera frustums are six of these with their normals pointing inwards.
#pragma once

#include <glm/geometric.hpp>

#include "platform/core/math.h"

namespace engine {

struct Plane {
  Vector3 normal{0, 1, 0};
  float distance = 0;

  Plane() = default;
  Plane(const Vector3& n, float d) : normal(n), distance(d) {}
  // The plane through `point` facing along `n` (normalised).
  Plane(const Vector3& n, const Vector3& point)
      : normal(glm::normalize(n)), distance(-glm::dot(glm::normalize(n), point)) {}

  // Signed distance of `p`: positive on the side the normal points to.
  float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
  bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0; }
};

}  // namespace engine
