#include "platform/physics/box_collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/core/node.h"

namespace engine {

ENGINE_REGISTER(BoxCollider, Collider) {
  ENGINE_FIELD(center);
  ENGINE_FIELD(size);
}

namespace {
constexpr int kBoxKind = 1;
// Bullet keeps a margin inside boxes; thin boxes get a thinner one so they keep their size.
constexpr float kBoxMargin = 0.04f;
constexpr float kMinHalfExtent = 1e-4f;
}  // namespace

Collider::ShapeKey BoxCollider::Key() const { return {kBoxKind, center, size, isTrigger}; }

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
  Vector3 half = glm::max(glm::abs(size * scale) * 0.5f, Vector3(kMinHalfExtent));
  auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  float smallest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
  return box;
}

Bounds BoxCollider::bounds() const {
  const Node* n = node();
  Vector3 c = n->TransformPoint(center);
  // Half extents of the turned box along the world axes.
  glm::mat3 r = glm::mat3_cast(n->rotation());
  Vector3 h = glm::abs(size * n->lossyScale()) * 0.5f;
  Vector3 e{0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) e += glm::abs(r[axis]) * h[axis];
  return Bounds(c, e * 2.0f);
}

}  // namespace engine
