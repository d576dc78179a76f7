// A flat circle: `radius` in the node's units around `offset`; the larger of the node's
// x and y scale sizes it, so it stays round.
#pragma once

#include "platform/physics/collider_2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
  ENGINE_COMPONENT(CircleCollider2D)

 public:
  float radius = 0.5f;

  bool OverlapPoint(const Vector2& point) const override;
  std::optional<Crossing> Intersect(const Vector2& origin, const Vector2& direction,
                                    float maxDistance) const override;

 private:
  Vector2 WorldCenter() const;
  float WorldRadius() const;
};

}  // namespace engine
