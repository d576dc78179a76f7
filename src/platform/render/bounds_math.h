// Box helpers the renderer needs beyond the core's Bounds: boxes from corners, the union
// of two boxes, overlap, and the box around a box carried by a matrix.
#pragma once

#include "platform/core/bounds.h"
#include "platform/core/math.h"

namespace engine {

class BoundsMath {
 public:
  static Bounds FromMinMax(const Vector3& lo, const Vector3& hi);
  static void Encapsulate(Bounds& box, const Bounds& other);
  static bool Intersects(const Bounds& a, const Bounds& b);
  // The axis-aligned box around `box` after `m` (all eight corners).
  static Bounds Transform(const Bounds& box, const Matrix4& m);
};

}  // namespace engine
