// An axis-aligned box in world space (centre and half size), as colliders report their
// extent and frustum tests take it.
#pragma once

#include <glm/common.hpp>

#include "platform/core/math.h"

namespace engine {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};  // half of the size on each axis

  Bounds() = default;
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  // Grows the box to take in `p`.
  void Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p);
    Vector3 hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
};

}  // namespace engine
