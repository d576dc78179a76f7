// A box collider: `size` in the node's units around `center`, scaled with the node.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)

 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};

  Bounds bounds() const override;
  ShapeKey Key() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
  Vector3 Center() const override { return center; }
};

}  // namespace engine
