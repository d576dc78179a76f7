// Hit tests against the 2D colliders: points, flat rays in the XY plane, and 3D rays
// (from a camera through a screen point) met where they cross each collider's plane.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ray.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit_2d.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  // The collider under the point; where several overlap, the one with the lowest z
  // (nearest a camera looking down +z), then the first to come alive.
  static Collider2D* OverlapPoint(const Vector2& point,
                                  int layerMask = Physics::kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapPointAll(const Vector2& point,
                                                  int layerMask = Physics::kDefaultRaycastLayers);
  // A flat ray; a ray starting inside a collider hits it at distance 0.
  static std::optional<RaycastHit2D> Raycast(const Vector2& origin, const Vector2& direction,
                                             float distance = Physics::kInfinity,
                                             int layerMask = Physics::kDefaultRaycastLayers);
  // A 3D ray against each collider where it crosses that collider's plane; the nearest
  // along the ray within distance.
  static std::optional<RaycastHit2D> GetRayIntersection(
      const Ray& ray, float distance = Physics::kInfinity,
      int layerMask = Physics::kDefaultRaycastLayers);
  static std::vector<RaycastHit2D> GetRayIntersectionAll(
      const Ray& ray, float distance = Physics::kInfinity,
      int layerMask = Physics::kDefaultRaycastLayers);

  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
};

}  // namespace engine
