/*
 * Builds, joins, compares and transforms axis-aligned boxes, moving between corners and centre
 * with half sizes as each task needs.
 */
#include "platform/render/bounds_math.h"

#include <cmath>

#include <glm/common.hpp>

namespace engine {

Bounds BoundsMath::FromMinMax(const Vector3& lo, const Vector3& hi) {
  return Bounds((lo + hi) * 0.5f, hi - lo);
}

void BoundsMath::Encapsulate(Bounds& box, const Bounds& other) {
  box = FromMinMax(glm::min(box.min(), other.min()), glm::max(box.max(), other.max()));
}

// Comparisons are inclusive, so boxes that merely touch count as intersecting.
bool BoundsMath::Intersects(const Bounds& a, const Bounds& b) {
  Vector3 a0 = a.min(), a1 = a.max(), b0 = b.min(), b1 = b.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
         a1.z >= b0.z;
}

Bounds BoundsMath::Transform(const Bounds& box, const Matrix4& m) {
  // The centre moves with m; each half size spreads over the axes by |m|.
  Bounds out;
  out.center = Vector3(m * Vector4(box.center, 1));
  // Sums onto extents that must start at zero. A quarter turn about Z takes half sizes (1, 2, 3)
  // to (2, 1, 3).
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out.extents[row] += std::abs(m[col][row]) * box.extents[col];
  return out;
}

}  // namespace engine
