// The scene's physics as the game asks it: ray casts and world settings. Layers are the
// nodes' layer numbers (0..31); a layer mask has bit n set for layer n.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ray.h"
#include "platform/physics/raycast_hit.h"

namespace engine {

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  // Every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr int kAllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest collider along the ray within maxDistance (world units) whose layer is
  // in the mask. Triggers are hit while queriesHitTriggers() holds. Rays longer than
  // 10,000 units are cut there.
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                           int layerMask = kDefaultRaycastLayers);
  static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                           float maxDistance = kInfinity,
                                           int layerMask = kDefaultRaycastLayers);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers);

  // (0, -9.81, 0) unless changed.
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // Brings the physics up to date with moved nodes (queries do this themselves).
  static void SyncTransforms();
};

}  // namespace engine
