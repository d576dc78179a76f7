// A flat box: `size` in the node's units around `offset`.
#pragma once

#include "platform/physics/collider_2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  ENGINE_COMPONENT(BoxCollider2D)

 public:
  Vector2 size{1, 1};

  bool OverlapPoint(const Vector2& point) const override;
  std::optional<Crossing> Intersect(const Vector2& origin, const Vector2& direction,
                                    float maxDistance) const override;
};

}  // namespace engine
