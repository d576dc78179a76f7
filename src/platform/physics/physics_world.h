// The physics world of the current engine, over Bullet. It joins the frame loop when the
// first collider or body comes alive. Each fixed step it
//   1. takes in what changed since the last step: colliders and bodies that came or
//      went, edited fields, and nodes moved by game code (their bodies teleport; kinematic
//      bodies follow);
//   2. applies drag (v *= max(0, 1 - drag * dt); Bullet's own damping stays 0);
//   3. steps Bullet once by the fixed step;
//   4. writes dynamic bodies back to their nodes;
//   5. collects the contacts and only then calls OnTriggerEnter / OnTriggerExit /
//      OnCollisionEnter, so no game code runs inside Bullet.
// Trigger and collision reports are per pair of colliders, once on entering; trigger
// exits once on leaving. A collider that is disabled or destroyed while touching (also
// with its scene) leaves its pairs silently. Contacts reach every component of both colliders'
// nodes and of their bodies' nodes (disabled components too, so a contact can wake one).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/ray.h"
#include "platform/physics/raycast_hit.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The current engine's world, or null when nothing physical has lived in it yet.
  static PhysicsWorld* Find();
  // The current engine's world, made when missing.
  static PhysicsWorld& Require();

  int Priority() const override { return 100; }
  void FixedStep(float fixedDeltaTime) override;

  Vector3 gravity() const;
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers = true;

  // Brings Bullet up to date with the scene without stepping (before queries).
  void SyncTransforms();
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, int layerMask,
                                    bool hitTriggers);
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                     bool hitTriggers);

  // Counts, for tests and diagnostics.
  int bodyCount() const;
  int staticColliderCount() const;
  // Collider pairs touching after the last step.
  int contactPairCount() const;

  // --- called by the components ---
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);

  // The Bullet side, private to this folder (physics_world_impl.h).
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
