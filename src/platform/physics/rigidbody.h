// A rigid body simulated by the physics world. Its colliders are those at or below its
// node up to the next body. The fields may be changed while the body lives: the world
// notices at its next step (mass, gravity, kinematic and constraints rebuild the body in
// place; drag is read every step). Moving the node teleports the body; a kinematic body
// follows its node and pushes dynamic bodies out of its way.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"
#include "platform/physics/force_mode.h"

namespace engine {

class PhysicsWorld;

// Axes a body may not move or turn about; bit values as content files store them.
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezePosition = 14,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

class Rigidbody : public Component {
  ENGINE_COMPONENT(Rigidbody)

 public:
  float mass = 1;             // kilograms; at least 1e-4
  float drag = 0;             // each step v *= max(0, 1 - drag * dt)
  float angularDrag = 0.05f;  // the same rule for the angular velocity
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = kFreezeNone;  // RigidbodyConstraints bits
  float maxAngularVelocity = 7;   // radians per second

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second about world axes
  void SetAngularVelocity(const Vector3& w);
  // The body's pose as last simulated (equals the node's after each step).
  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Moves the node and the body at once (a teleport for dynamic bodies).
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void* record_ = nullptr;  // the world's record while the body lives
  // Kept while the body is not in a world (set in Awake, say) and handed over when it is.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
};

}  // namespace engine
