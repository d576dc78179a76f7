// The Bullet side of the physics world. Private to src/platform/physics: nothing outside
// this folder includes Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_point.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

struct PhysicsWorld::Impl {
  enum class Kind { Dynamic, Kinematic, Static };

  // One collider as a child of a compound shape.
  struct Shape {
    Ref<Collider> collider;
    Collider::ShapeKey key;
    std::uint64_t nodeVersion = 0;  // of the collider's node when last placed
    Vector3 scale{1, 1, 1};         // the node's world scale the shape was made at
    std::unique_ptr<btCollisionShape> shape;
  };

  struct Body;

  // One Bullet collision object: a compound of colliders. Its user pointer points here.
  struct Object {
    std::unique_ptr<btCollisionObject> co;  // a btRigidBody, or a plain object for triggers
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Shape> shapes;                      // compound child i is shapes[i]
    std::unique_ptr<btCollisionShape> placeholder;  // a body with no solid collider
    Kind kind = Kind::Static;
    bool trigger = false;
    bool inWorld = false;
    Body* body = nullptr;  // owning body, null for a static collider

    Collider* ColliderAt(int index) const {
      if (index < 0) index = 0;
      if (static_cast<std::size_t>(index) >= shapes.size()) return nullptr;
      return shapes[index].collider.get();
    }
    btRigidBody* rigid() const { return btRigidBody::upcast(co.get()); }
  };

  // A Rigidbody: its solid colliders in a btRigidBody, its trigger colliders in a second
  // object that follows it (Bullet's no-response flag is per object, not per child).
  struct Body {
    Ref<Rigidbody> rigidbody;
    Ref<Node> node;
    Object solid;
    std::unique_ptr<Object> triggers;
    // The field values the Bullet body was built with.
    float mass = 0;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = 0;
    std::uint64_t nodeVersion = 0;
    Vector3 scale{1, 1, 1};
    Vector3 velocityBeforeStep{0, 0, 0};
  };

  // A collider with no body above it.
  struct Static {
    Ref<Node> node;
    Object object;
    std::uint64_t nodeVersion = 0;
    Vector3 scale{1, 1, 1};
  };

  // Pairs of touching colliders, by their instance ids.
  struct Pair {
    Ref<Collider> a, b;  // a was on Bullet's body 0 side when the pair began
    Ref<Node> aBodyNode, bBodyNode;
    bool trigger = false;
    std::uint64_t lastSeen = 0;
    int enterEvent = -1;  // its event while it begins, this step
  };

  struct Event {
    enum Type { TriggerEnter, TriggerExit, CollisionEnter } type;
    Ref<Collider> a, b;
    int aId = 0;  // a's instance id
    Ref<Node> aBodyNode, bBodyNode;
    Ref<Rigidbody> aBody, bBody;
    Vector3 relativeVelocity{0, 0, 0};  // b minus a
    Vector3 impulseOnA{0, 0, 0};
    std::vector<ContactPoint> contacts;  // normals from b towards a
  };

  // Bullet asks this which object pairs to test; it keeps the pairs game engines report.
  struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  Impl();
  ~Impl();

  static Object* ObjectOf(const btCollisionObject* co) {
    return co ? static_cast<Object*>(co->getUserPointer()) : nullptr;
  }

  void Resolve();
  void SyncAll();
  void SyncBody(Body& b);
  void SyncStatic(Static& s);
  void RebuildBody(Body& b, const std::vector<Collider*>& solid,
                   const std::vector<Collider*>& triggers);
  void BuildObject(Object& o, const std::vector<Collider*>& colliders, const Node& frame);
  void ApplyBodyProperties(Body& b);
  void AddToWorld(Object& o);
  void RemoveFromWorld(Object& o);
  void PlaceBody(Body& b, bool teleport);
  void FollowBody(Body& b);
  void WakeTouching(const btCollisionObject* co);
  Body* OwnerOf(const Collider* c) const;
  void CollectContacts();
  void Dispatch();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;

  std::vector<Ref<Collider>> colliders;  // live colliders, in the order they came
  std::vector<std::unique_ptr<Body>> bodies;
  std::unordered_map<int, std::unique_ptr<Static>> statics;  // by collider instance id
  std::unordered_map<std::uint64_t, Pair> pairs;
  std::vector<Event> events;
  std::uint64_t stepCount = 0;
  bool dirty = false;       // colliders or bodies came or went
  bool aabbsStale = false;  // bodies moved by a step since Bullet last boxed them
};

// The Bullet transform of a node's world pose (position and rotation; scale goes into the
// shapes).
btTransform ToBullet(const Vector3& p, const Quaternion& q);
inline btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBullet(const btQuaternion& q);

}  // namespace engine
