// Base of the 3D colliders. A collider belongs to the nearest rigid body at or above its
// node; colliders under one body form a single compound shape, and contacts still name
// the collider (and node) that touched. A collider with no body above it is static.
// Its tag and layer are its node's.
#pragma once

#include <memory>
#include <string>

#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"

class btCollisionShape;

namespace engine {

class Rigidbody;

class Collider : public Component {
  ENGINE_COMPONENT(Collider)

 public:
  // A trigger reports overlaps (OnTriggerEnter / OnTriggerExit) and pushes nothing.
  bool isTrigger = false;

  // The live rigid body this collider is part of, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  const std::string& tag() const;
  int layer() const;
  bool CompareTag(std::string_view t) const;
  // The world-space box around the collider.
  virtual Bounds bounds() const = 0;

  // What the physics world compares to notice edits of a live collider.
  struct ShapeKey {
    int kind = 0;
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0};
    bool isTrigger = false;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
  };
  virtual ShapeKey Key() const = 0;
  // The shape in the node's frame at the given (absolute) world scale, centred on the
  // origin; the world places it at Center().
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
  virtual Vector3 Center() const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
