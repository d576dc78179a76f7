// A half-line in world space: where ray casts start and which way they go. Shared by the
// cameras (a ray through a screen point) and the physics (what that ray hits).
#pragma once

#include <glm/geometric.hpp>

#include "platform/core/math.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // unit length

  Ray() = default;
  // The direction is normalised; a zero direction is kept as +z rather than NaN.
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Normalised(d)) {}

  // The point `distance` world units along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }

 private:
  static Vector3 Normalised(const Vector3& d) {
    float len = glm::length(d);
    return len > 0 ? d / len : math::Forward;
  }
};

}  // namespace engine
