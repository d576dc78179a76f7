#include "platform/physics/box_collider_2d.h"

#include <cmath>
#include <limits>

#include "platform/core/node.h"

namespace engine {

ENGINE_REGISTER(BoxCollider2D, Collider2D) { ENGINE_FIELD(size); }

namespace {
// The node's frame in its own plane: world (x, y) -> the node's local (x, y).
struct Frame {
  Matrix4 toLocal;
  Matrix4 toWorld;
  float z;
};
Frame FrameOf(const Node& n) {
  Matrix4 w = n.localToWorldMatrix();
  return {glm::inverse(w), w, n.position().z};
}
}  // namespace

bool BoxCollider2D::OverlapPoint(const Vector2& point) const {
  Frame f = FrameOf(*node());
  Vector2 local(f.toLocal * Vector4(point, f.z, 1));
  Vector2 d = glm::abs(local - offset);
  Vector2 half = glm::abs(size) * 0.5f;
  return d.x <= half.x && d.y <= half.y;
}

std::optional<Collider2D::Crossing> BoxCollider2D::Intersect(const Vector2& origin,
                                                             const Vector2& direction,
                                                             float maxDistance) const {
  Frame f = FrameOf(*node());
  // The frame is affine, so a distance t along the world ray is t along the local one.
  Vector2 o = Vector2(f.toLocal * Vector4(origin, f.z, 1)) - offset;
  Vector2 d(f.toLocal * Vector4(direction, 0, 0));
  Vector2 half = glm::abs(size) * 0.5f;
  if (std::abs(o.x) <= half.x && std::abs(o.y) <= half.y) return Crossing{0, -direction};
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(d[axis]) < 1e-12f) {
      if (std::abs(o[axis]) > half[axis]) return std::nullopt;  // parallel and beside it
      continue;
    }
    float t0 = (-half[axis] - o[axis]) / d[axis];
    float t1 = (half[axis] - o[axis]) / d[axis];
    float sign = -1;  // entering through the low face, whose normal points down the axis
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1;
    }
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = axis;
      enterSign = sign;
    }
    tExit = std::min(tExit, t1);
  }
  if (enterAxis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxDistance) return std::nullopt;
  Vector4 localNormal(0, 0, 0, 0);
  localNormal[enterAxis] = enterSign;
  // Normals go through the inverse transpose.
  Vector2 n(glm::transpose(f.toLocal) * localNormal);
  float len = glm::length(n);
  return Crossing{tEnter, len > 0 ? n / len : Vector2(0, 0)};
}

}  // namespace engine
