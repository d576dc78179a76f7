/*
 * Gives game code its handle on one simulated Bullet body, reached through the untyped record_
 * pointer. Enabling the component hands it to the physics world and disabling it takes it back.
 * While there is no record, getters answer from the stored velocities or the node's pose, velocity
 * setters only store, and forces and torques are dropped. Setters and forces that do reach a
 * non-kinematic body also wake it.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world_impl.h"

namespace engine {

ENGINE_REGISTER(Rigidbody, Component) {
  ENGINE_FIELD(mass);
  ENGINE_FIELD(drag);
  ENGINE_FIELD(angularDrag);
  ENGINE_FIELD(useGravity);
  ENGINE_FIELD(isKinematic);
  ENGINE_FIELD(constraints);
  ENGINE_FIELD(maxAngularVelocity);
}

namespace {
using Body = PhysicsWorld::Impl::Body;

// The cast holds only because record_ points at a world Body record. Without one the result is
// null, which callers test before touching Bullet.
btRigidBody* BulletOf(void* record) {
  return record ? static_cast<Body*>(record)->solid.rigid() : nullptr;
}

// The body's inertia about world axes times a vector: turns an angular acceleration into
// a torque.
btVector3 InertiaTimes(const btRigidBody& b, const btVector3& v) {
  const btMatrix3x3& basis = b.getWorldTransform().getBasis();
  // Bullet keeps the inverse of the local diagonal inertia, so an inverse of 0.5 becomes 2. An
  // axis with inverse 0 cannot turn and gets 0 here, which avoids a division by zero.
  btVector3 inv = b.getInvInertiaDiagLocal();
  btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                 inv.z() > 0 ? 1 / inv.z() : 0);
  btVector3 local = basis.transpose() * v;
  return basis * (local * diag);
}
}  // namespace

void Rigidbody::OnEnable() { PhysicsWorld::Require().AddBody(this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveBody(this);
  record_ = nullptr;
}

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = BulletOf(record_)) return FromBullet(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  velocity_ = v;
  // A kinematic body keeps the value only in velocity_, so its Bullet velocity stays as it was.
  if (btRigidBody* b = BulletOf(record_); b && !isKinematic) {
    b->setLinearVelocity(ToBullet(v));
    b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BulletOf(record_)) return FromBullet(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = BulletOf(record_); b && !isKinematic) {
    b->setAngularVelocity(ToBullet(w));
    b->activate(true);
  }
}

Vector3 Rigidbody::position() const {
  if (btRigidBody* b = BulletOf(record_)) return FromBullet(b->getWorldTransform().getOrigin());
  return node()->position();
}

Quaternion Rigidbody::rotation() const {
  if (btRigidBody* b = BulletOf(record_)) return FromBullet(b->getWorldTransform().getRotation());
  return node()->rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  btRigidBody* b = BulletOf(record_);
  // Kinematic bodies go where their node goes; forces do not move them.
  if (!b || isKinematic) return;
  btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet multiplies forces by the inverse mass, so dividing by it first cancels the mass:
      // for mass 4 an acceleration of 3 becomes force 12.
      b->applyCentralForce(f / b->getInvMass());
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Setting a velocity bypasses the linear factor that Bullet applies to impulses, so it is
      // multiplied in here; an axis with factor 0 gains no speed.
      b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
  btRigidBody* b = BulletOf(record_);
  if (!b || isKinematic) return;
  // The arm runs from the body's origin, so a force (0, 1, 0) applied one unit along X adds torque
  // (0, 0, 1).
  Vector3 arm = worldPoint - position();
  AddForce(force, mode);
  AddTorque(glm::cross(arm, force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  btRigidBody* b = BulletOf(record_);
  if (!b || isKinematic) return;
  btVector3 t = ToBullet(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      b->applyTorque(InertiaTimes(*b, t));
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::MovePosition(const Vector3& p) { node()->SetPosition(p); }
void Rigidbody::MoveRotation(const Quaternion& q) { node()->SetRotation(q); }

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BulletOf(record_);
  return b && !isKinematic && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  btRigidBody* b = BulletOf(record_);
  if (!b || isKinematic) return;
  // Velocities are cleared first so that the body does not resume its old motion when woken.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = BulletOf(record_)) b->activate(true);
}

}  // namespace engine
