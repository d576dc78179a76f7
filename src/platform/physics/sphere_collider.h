// A sphere collider: `radius` in the node's units around `center`; a non-uniform node
// scale takes its largest axis, so the sphere stays round.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)

 public:
  Vector3 center{0, 0, 0};
  float radius = 0.5f;

  Bounds bounds() const override;
  ShapeKey Key() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
  Vector3 Center() const override { return center; }
};

}  // namespace engine
