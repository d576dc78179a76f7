/*
 * Answers point and ray queries against a circle directly in world space. Both queries first take
 * the centre through the node's transform and the radius from its scale, then compare plain
 * distances, so no ray is carried into local space.
 */
#include "platform/physics/circle_collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"

namespace engine {

ENGINE_REGISTER(CircleCollider2D, Collider2D) { ENGINE_FIELD(radius); }

Vector2 CircleCollider2D::WorldCenter() const {
  return Vector2(node()->TransformPoint(Vector3(offset, 0)));
}

float CircleCollider2D::WorldRadius() const {
  Vector3 s = node()->lossyScale();
  return std::abs(radius) * std::max(std::abs(s.x), std::abs(s.y));
}

bool CircleCollider2D::OverlapPoint(const Vector2& point) const {
  float r = WorldRadius();
  Vector2 d = point - WorldCenter();
  return glm::dot(d, d) <= r * r;
}

std::optional<Collider2D::Crossing> CircleCollider2D::Intersect(const Vector2& origin,
                                                                const Vector2& direction,
                                                                float maxDistance) const {
  Vector2 c = WorldCenter();
  float r = WorldRadius();
  Vector2 oc = origin - c;
  float cc = glm::dot(oc, oc) - r * r;
  if (cc <= 0) return Crossing{0, -direction};
  float b = glm::dot(oc, direction);
  if (b >= 0) return std::nullopt;  // starting outside and heading away
  float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  // The direction has unit length, so the quadratic's leading factor is 1 and this smaller root is
  // the entry. From (-3, 0) along (1, 0) at a unit circle on the origin: b = -3, cc = 8, disc = 1,
  // t = 2.
  float t = -b - std::sqrt(disc);
  if (t > maxDistance) return std::nullopt;
  Vector2 n = origin + direction * t - c;
  float len = glm::length(n);
  return Crossing{t, len > 0 ? n / len : -direction};
}

}  // namespace engine
