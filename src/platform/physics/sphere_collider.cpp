/*
 * Describes a sphere to the physics world as a change key, a Bullet shape and a world bounding
 * box.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/core/node.h"

namespace engine {

ENGINE_REGISTER(SphereCollider, Collider) {
  ENGINE_FIELD(center);
  ENGINE_FIELD(radius);
}

namespace {
constexpr int kSphereKind = 2;
constexpr float kMinRadius = 1e-4f;

float Largest(const Vector3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

Collider::ShapeKey SphereCollider::Key() const {
  // The node's scale is not part of the key; the world's shape record keeps it separately.
  return {kSphereKind, center, Vector3(radius, 0, 0), isTrigger};
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
  // The floor keeps the radius positive when the radius or scale is zero.
  return std::make_unique<btSphereShape>(std::max(kMinRadius, std::abs(radius) * Largest(scale)));
}

Bounds SphereCollider::bounds() const {
  const Node* n = node();
  float r = std::abs(radius) * Largest(n->lossyScale());
  return Bounds(n->TransformPoint(center), Vector3(2 * r));
}

}  // namespace engine
