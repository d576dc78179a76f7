// Base of the flat colliders used for screen-like hit tests. A 2D collider lies in the
// plane z = its node's z, takes its node's position, rotation about z and x/y scale,
// and has no body: it is only asked whether a point or a ray meets it.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"

namespace engine {

class Collider2D : public Component {
  ENGINE_COMPONENT(Collider2D)

 public:
  Vector2 offset{0, 0};  // of the shape's centre, in the node's units
  bool isTrigger = false;

  // Whether the world point (x, y) lies inside.
  virtual bool OverlapPoint(const Vector2& point) const = 0;

  // Where a flat ray (unit direction) first meets the shape within maxDistance.
  struct Crossing {
    float distance = 0;
    Vector2 normal{0, 0};  // outward at the crossing; minus the direction when the ray
                           // starts inside
  };
  virtual std::optional<Crossing> Intersect(const Vector2& origin, const Vector2& direction,
                                            float maxDistance) const = 0;

  // Every enabled 2D collider on an active node, in the order they came alive.
  static std::vector<Collider2D*> AllLive();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
