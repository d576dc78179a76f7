/*
 * Keeps a Bullet world in step with the scene, advances it and turns its contacts into enter and
 * exit calls on components. Registering a collider just marks the world dirty; Resolve later gives
 * each enabled one to the nearest active body at or above its node, or to a static object of its
 * own. A fixed step syncs scene to Bullet, applies drag, simulates, writes poses back to the
 * nodes, collects contacts and only then runs handlers. Stored transform versions separate moves
 * made by the scene from those the step wrote itself. Ray queries sync first too, so they see
 * edits made since the last step.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world_impl.h"

namespace engine {

namespace {
// Bullet keeps contact points a little apart as well; a collision counts from this
// separation (metres), a trigger overlap only when the shapes really overlap.
constexpr float kCollisionSlop = 0.005f;
// Bullet reads a mass of zero as immovable, so a dynamic body's mass is raised to at least this: 0
// or -3 both become 0.0001.
constexpr float kMinMass = 1e-4f;
// Friction of every surface; pairs average theirs, as game engines do by default.
constexpr float kFriction = 0.6f;
// Rays longer than this are cut: Bullet measures hits as a fraction of the ray.
constexpr float kMaxRayLength = 1e4f;

// Replaces Bullet's product of the two values: two surfaces of 0.6 give 0.6 here, where the
// product would give 0.36.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

// One key for a pair in either order: ids 7 and 3 both ways give 3 in the high half and 7 in the
// low half. The ids are sorted as signed numbers before the cast, so negative ids keep this
// property too.
std::uint64_t PairKey(int a, int b) {
  auto lo = static_cast<std::uint32_t>(std::min(a, b));
  auto hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// Shapes are built from sizes without sign, so a mirrored child scaled (-2, 1, 1) gets the same
// shape as (2, 1, 1), and flipping it is not a change of scale to SyncBody.
Vector3 Abs(const Vector3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

// The range is tested before the shift because shifting an int by a negative count or by 32 and
// more is undefined. Layer 3 passes a mask of 8.
bool LayerInMask(int layer, int mask) {
  return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}

// The pose a Bullet object of `frame` takes: the node's world position and rotation.
btTransform PoseOf(const Node& frame) { return ToBullet(frame.position(), frame.rotation()); }

// Calls `call` on every component of `node` and then of `bodyNode` (when it is another
// node), while `other` still exists. Handlers may destroy anything, so all is held by Ref.
template <typename F>
void DeliverToSide(const Ref<Node>& node, const Ref<Node>& bodyNode, const Ref<Collider>& other,
                   F&& call) {
  // The second slot stays empty when the collider sits on the body's own node, so its components
  // are not called twice.
  const Ref<Node> targets[2] = {node, bodyNode != node ? bodyNode : Ref<Node>()};
  for (const Ref<Node>& target : targets) {
    Node* n = target.get();
    if (!n) continue;
    // A copy of the list, because a handler may add or remove components while the calls are being
    // made.
    std::vector<Ref<Component>> comps;
    for (const auto& c : n->components()) comps.emplace_back(c.get());
    for (const auto& rc : comps) {
      // Tested again before each call, since the handler just run may have destroyed either one.
      // The return ends the whole side: if the collider's node is gone, the body's node gets no
      // call either.
      if (!target || !other) return;
      if (Component* c = rc.get()) call(*c, *other);
    }
  }
}
}  // namespace

// Bullet's quaternion takes w last while the engine's constructor takes it first, so these two
// conversions must keep their different argument orders.
btTransform ToBullet(const Vector3& p, const Quaternion& q) {
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

Quaternion FromBullet(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// --- filter ---

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                         btBroadphaseProxy* p1) const {
  // Each Bullet object carries its Object record as user pointer; one without a record pairs with
  // nothing.
  const Object* a = ObjectOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  const Object* b = ObjectOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return false;
  if (a->placeholder || b->placeholder) return false;
  if (a->body && a->body == b->body) return false;  // a body and its own triggers
  // This holds for triggers as well: a static trigger and a static collider report nothing, while
  // a kinematic trigger over a static collider passes the next test.
  if (a->kind == Kind::Static && b->kind == Kind::Static) return false;
  // Kinematic against kinematic or static: only triggers report anything.
  if (a->kind != Kind::Dynamic && b->kind != Kind::Dynamic) return a->trigger || b->trigger;
  return true;
}

// --- life ---

PhysicsWorld::Impl::Impl() {
  world.setGravity(btVector3(0, btScalar(-9.81), 0));
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // Boxes of sleeping and static objects are refreshed by hand when they move.
  world.setForceUpdateAllAabbs(false);
  // This callback is a global of Bullet, so it applies to every Bullet world in the process, not
  // just this one.
  gCalculateCombinedFrictionCallback = &AverageFriction;
}

PhysicsWorld::Impl::~Impl() {
  // Bullet must let go of every object before the objects are freed.
  for (auto& b : bodies) {
    RemoveFromWorld(b->solid);
    if (b->triggers) RemoveFromWorld(*b->triggers);
    // The component may outlive the world, and its record would otherwise point at a freed Body.
    if (Rigidbody* rb = b->rigidbody.get()) rb->record_ = nullptr;
  }
  for (auto& [id, s] : statics) RemoveFromWorld(s->object);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// Gives null when there is no engine, whereas Require goes straight to Engine::Get and adds the
// system if needed.
PhysicsWorld* PhysicsWorld::Find() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Require() { return Engine::Get().GetOrAddSystem<PhysicsWorld>(); }

Vector3 PhysicsWorld::gravity() const { return FromBullet(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->world.setGravity(ToBullet(g));
  // Bullet passes new world gravity on to active bodies only, so sleeping ones are set here and
  // woken; otherwise a body asleep on the floor would stay put after gravity turned upwards.
  for (auto& b : impl_->bodies) {
    btRigidBody* rb = b->solid.rigid();
    if (b->useGravity && !b->isKinematic) {
      rb->setGravity(ToBullet(g));
      rb->activate(true);
    }
  }
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
// Counts the objects built by the last Resolve; a collider added since then is not included until
// the next sync.
int PhysicsWorld::staticColliderCount() const { return static_cast<int>(impl_->statics.size()); }
int PhysicsWorld::contactPairCount() const { return static_cast<int>(impl_->pairs.size()); }

// --- registration ---

void PhysicsWorld::AddCollider(Collider* c) {
  // No Bullet object is made yet: whether the collider joins a body or stands alone depends on the
  // hierarchy, which Resolve reads at the next sync.
  impl_->colliders.emplace_back(c);
  impl_->dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  // References whose collider has already been destroyed are swept out along the way.
  std::erase_if(impl_->colliders, [c](const Ref<Collider>& r) { return r == nullptr || r == c; });
  impl_->dirty = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  auto body = std::make_unique<Impl::Body>();
  Impl::Body& b = *body;
  b.rigidbody = rb;
  b.node = rb->node();
  // Set before BuildObject runs, because an object with a body is not put in the world there;
  // ApplyBodyProperties does that once the mass is known.
  b.solid.body = &b;
  // The body has no colliders until the next Resolve, and Bullet needs some shape to work with, so
  // it starts with this small sphere.
  b.solid.placeholder = std::make_unique<btSphereShape>(btScalar(0.05));
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.solid.placeholder.get());
  info.m_friction = kFriction;
  // Bullet's own damping stays off because FixedStep applies drag itself; using both would slow
  // bodies twice.
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  auto rigid = std::make_unique<btRigidBody>(info);
  rigid->setUserPointer(&b.solid);
  b.solid.co = std::move(rigid);
  // The pointer stays valid as the list of bodies grows, since the vector moves the unique_ptr and
  // not the Body it owns.
  rb->record_ = &b;
  impl_->BuildObject(b.solid, {}, *rb->node());
  // Placed as a teleport, so the jump from Bullet's default pose to the node's is not taken for
  // motion.
  impl_->PlaceBody(b, true);
  impl_->ApplyBodyProperties(b);
  btRigidBody* r = b.solid.rigid();
  if (!b.isKinematic) {
    // Restores the velocity that RemoveBody saved or that was set while there was no record. It
    // follows ApplyBodyProperties, which zeroes the velocity of kinematic bodies, and those are
    // left at rest.
    r->setLinearVelocity(ToBullet(rb->velocity_));
    r->setAngularVelocity(ToBullet(rb->angularVelocity_));
  }
  impl_->bodies.push_back(std::move(body));
  // Colliders at or below this node may now belong to the new body rather than to the statics or
  // an outer body.
  impl_->dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  auto& bodies = impl_->bodies;
  auto it = std::find_if(bodies.begin(), bodies.end(),
                         [rb](const auto& b) { return b->rigidbody == rb; });
  if (it == bodies.end()) return;
  Impl::Body& b = **it;
  // The last velocity stays with the component, as if the body had paused.
  rb->velocity_ = FromBullet(b.solid.rigid()->getLinearVelocity());
  rb->angularVelocity_ = FromBullet(b.solid.rigid()->getAngularVelocity());
  rb->record_ = nullptr;
  impl_->RemoveFromWorld(b.solid);
  if (b.triggers) impl_->RemoveFromWorld(*b.triggers);
  bodies.erase(it);
  // The colliders it held have to find a new owner: an active body higher up, or a static object
  // each.
  impl_->dirty = true;
}

// --- building Bullet objects ---

void PhysicsWorld::Impl::AddToWorld(Object& o) {
  if (o.inWorld) return;
  if (btRigidBody* rb = o.rigid()) {
    // Group and mask are left wide open because the pair filter makes the decision from the Object
    // records.
    world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  } else {
    world.addCollisionObject(o.co.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
  }
  // The flag makes both calls harmless to repeat, which the rebuild code relies on: it takes an
  // object out at several levels.
  o.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(Object& o) {
  if (!o.inWorld) return;
  // Whatever rested on it must notice it is gone (or changed).
  WakeTouching(o.co.get());
  // The wake above has to come first, because removal discards the contact manifolds that
  // WakeTouching reads.
  if (btRigidBody* rb = o.rigid())
    world.removeRigidBody(rb);
  else
    world.removeCollisionObject(o.co.get());
  o.inWorld = false;
}

void PhysicsWorld::Impl::BuildObject(Object& o, const std::vector<Collider*>& list,
                                     const Node& frame) {
  // The shapes are about to be freed, and Bullet must not hold pairs or contacts that refer to
  // them.
  RemoveFromWorld(o);
  o.shapes.clear();
  // A tree of children pays off only for bigger compounds.
  o.compound = std::make_unique<btCompoundShape>(list.size() > 4);
  const btTransform framePose = PoseOf(frame);
  // Child poses are stored relative to the frame. With an unrotated frame at (10, 0, 0), a
  // collider centred at (12, 0, 0) in the world becomes a child at (2, 0, 0).
  const btTransform toFrame = framePose.inverse();
  for (Collider* c : list) {
    Node* n = c->node();
    Shape s;
    s.collider = c;
    // Key, version and scale record what the shape was built from; the sync functions compare
    // against them to find edits without a notification.
    s.key = c->Key();
    s.nodeVersion = n->TransformVersion();
    s.scale = Abs(n->lossyScale());
    s.shape = c->CreateShape(s.scale);
    btTransform pose = ToBullet(n->TransformPoint(c->Center()), n->rotation());
    o.compound->addChildShape(toFrame * pose, s.shape.get());
    // Shapes and compound children are appended in step, so child i is shapes[i]. The lookup from
    // a contact or ray hit to its collider and the updates in SyncBody depend on that.
    o.shapes.push_back(std::move(s));
  }
  if (o.shapes.empty() && o.placeholder) {
    o.compound->addChildShape(btTransform::getIdentity(), o.placeholder.get());
  }
  o.co->setCollisionShape(o.compound.get());
  // Bodies join the world once their mass properties are set.
  if (!o.body) AddToWorld(o);
}

void PhysicsWorld::Impl::RebuildBody(Body& b, const std::vector<Collider*>& solidList,
                                     const std::vector<Collider*>& triggerList) {
  Node& frame = *b.node;
  RemoveFromWorld(b.solid);
  if (b.triggers) RemoveFromWorld(*b.triggers);
  // A body with no solid collider still falls: it carries a small sphere that pairs
  // with nothing.
  if (solidList.empty()) {
    if (!b.solid.placeholder) b.solid.placeholder = std::make_unique<btSphereShape>(btScalar(0.05));
  } else {
    // The filter refuses any object that holds a placeholder, so it must go before the real
    // colliders can touch anything.
    b.solid.placeholder.reset();
  }
  BuildObject(b.solid, solidList, frame);
  // Only the no-response bit is changed here; the static and kinematic bits belong to
  // ApplyBodyProperties.
  int flags = b.solid.co->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (solidList.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.solid.co->setCollisionFlags(flags);

  if (triggerList.empty()) {
    b.triggers.reset();
  } else {
    // Triggers need an object of their own because Bullet's no-response flag covers a whole
    // object, not one child of a compound. The object is kept between rebuilds and only gets new
    // shapes.
    if (!b.triggers) {
      b.triggers = std::make_unique<Object>();
      b.triggers->co = std::make_unique<btCollisionObject>();
      b.triggers->co->setUserPointer(b.triggers.get());
      b.triggers->co->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
      b.triggers->body = &b;
      b.triggers->trigger = true;
    }
    BuildObject(*b.triggers, triggerList, frame);
  }
  // The frame's signed scale and version as of this build; SyncBody rebuilds when the scale no
  // longer matches.
  b.scale = frame.lossyScale();
  b.nodeVersion = frame.TransformVersion();
  // Mass properties depend on the shapes; this also puts the body back in the world.
  ApplyBodyProperties(b);
  // Runs last, when the trigger object is in the world again, so its box is refreshed at the
  // body's pose.
  FollowBody(b);
}

void PhysicsWorld::Impl::ApplyBodyProperties(Body& b) {
  Rigidbody* rb = b.rigidbody.get();
  if (!rb) return;
  btRigidBody* body = b.solid.rigid();
  // Both objects leave the world before their kind changes, because pairs are filtered when they
  // form; staying in would keep pairs chosen under the old kind.
  RemoveFromWorld(b.solid);
  if (b.triggers) RemoveFromWorld(*b.triggers);

  // Copies of the component's fields. They can be edited with no call to this class, so SyncBody
  // compares them at each sync.
  b.mass = rb->mass;
  b.useGravity = rb->useGravity;
  b.isKinematic = rb->isKinematic;
  b.constraints = rb->constraints;

  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.isKinematic) {
    // Infinite mass for the solver; the node drives it.
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic body must not fall asleep, or Bullet would stop following the moves of its node.
    body->forceActivationState(DISABLE_DEACTIVATION);
    b.solid.kind = Kind::Kinematic;
  } else {
    float mass = std::max(kMinMass, b.mass);
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = nullptr;
    // A lone shape is asked directly because Bullet's compound estimates inertia from its bounding
    // box, which is coarser. With no solid shapes the trigger shapes supply the inertia instead.
    if (!b.solid.shapes.empty())
      shape = b.solid.shapes.size() == 1 ? b.solid.shapes[0].shape.get() : b.solid.compound.get();
    else if (b.triggers && !b.triggers->shapes.empty())
      shape = b.triggers->shapes.size() == 1 ? b.triggers->shapes[0].shape.get()
                                             : b.triggers->compound.get();
    // A cube of side 1 has inertia m(1 + 1)/12 about each axis, so a mass of 3 gives 0.5.
    if (shape)
      shape->calculateLocalInertia(mass, inertia);
    else
      inertia = btVector3(mass / 6, mass / 6, mass / 6);  // a unit cube
    body->setMassProps(mass, inertia);
    body->setCollisionFlags(flags);
    // Forced because the ordinary setter will not leave DISABLE_DEACTIVATION, the state a body
    // carries over from being kinematic.
    body->forceActivationState(ACTIVE_TAG);
    b.solid.kind = Kind::Dynamic;
  }
  // The world-space tensor is derived from the local inertia and the rotation, so it is stale once
  // the mass properties change.
  body->updateInertiaTensor();
  // The flag is set before the body is added, since addRigidBody gives it the world's gravity
  // unless the flag forbids that.
  if (b.useGravity && !b.isKinematic) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // A factor of 0 cancels what would move the body along that world axis: with only
  // kFreezePositionY set the linear factor is (1, 0, 1), so the body slides but neither falls nor
  // rises.
  int c = b.constraints;
  body->setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                  c & kFreezePositionZ ? 0 : 1));
  body->setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                   c & kFreezeRotationZ ? 0 : 1));
  AddToWorld(b.solid);
  if (b.useGravity && !b.isKinematic) body->setGravity(world.getGravity());
  body->activate(true);
  if (b.triggers) {
    // The trigger object takes the body's kind before it is added, because the filter reads the
    // kind as pairs form.
    b.triggers->kind = b.solid.kind;
    AddToWorld(*b.triggers);
  }
}

void PhysicsWorld::Impl::PlaceBody(Body& b, bool teleport) {
  btRigidBody* body = b.solid.rigid();
  btTransform pose = PoseOf(*b.node);
  // For a kinematic body that was not teleported only this pose changes, so a node moved 0.1 m
  // before a step of 0.02 s moves at 5 m/s for Bullet and pushes what it meets.
  body->setWorldTransform(pose);
  // A kinematic body keeps its previous pose as the start of this step's motion, so
  // Bullet gives it the velocity of the move.
  if (teleport || !b.isKinematic) body->setInterpolationWorldTransform(pose);
  if (!b.isKinematic) body->activate(true);
  // Automatic refresh of all boxes is switched off, so a body moved by hand needs its own updated
  // or the broadphase would look for it in the old place.
  if (b.solid.inWorld) world.updateSingleAabb(body);
  FollowBody(b);
}

void PhysicsWorld::Impl::FollowBody(Body& b) {
  if (!b.triggers) return;
  btCollisionObject* t = b.triggers->co.get();
  btRigidBody* body = b.solid.rigid();
  // The simulation does not move this object, as it is no rigid body; it has to be carried along
  // after each change of the body's pose.
  t->setWorldTransform(body->getWorldTransform());
  // Sharing the state lets the triggers sleep and wake together with their body.
  t->forceActivationState(body->getActivationState());
  if (b.triggers->inWorld) world.updateSingleAabb(t);
}

// Searches all manifolds, so the cost grows with the whole world's contacts. A manifold without
// contact points still counts, which means close neighbours may be woken as well as touching ones.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* co) {
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = nullptr;
    if (m->getBody0() == co) other = m->getBody1();
    if (m->getBody1() == co) other = m->getBody0();
    if (other) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

// --- keeping Bullet in step with the scene ---

PhysicsWorld::Impl::Body* PhysicsWorld::Impl::OwnerOf(const Collider* c) const {
  // Starts at the collider's own node, so the nearest body wins. A disabled Rigidbody is passed
  // over, and its colliders then go to an active one further up.
  for (const Node* n = c->node(); n; n = n->parent()) {
    for (Rigidbody* rb : n->GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled() && rb->record_) return static_cast<Body*>(rb->record_);
  }
  return nullptr;
}

namespace {
bool SameColliders(const std::vector<PhysicsWorld::Impl::Shape>& have,
                   const std::vector<Collider*>& want) {
  if (have.size() != want.size()) return false;
  // Order counts as well as membership, because the position in the list is the child index. A
  // destroyed collider reads as null and matches no wanted one, so it forces a rebuild.
  for (std::size_t i = 0; i < want.size(); ++i)
    if (have[i].collider != want[i]) return false;
  return true;
}
}  // namespace

void PhysicsWorld::Impl::Resolve() {
  if (!dirty) return;
  dirty = false;
  std::erase_if(colliders, [](const Ref<Collider>& r) { return r == nullptr; });
  // Bodies whose component was destroyed are dropped before ownership is worked out, and taken out
  // of the world before their memory goes.
  std::erase_if(bodies, [this](const std::unique_ptr<Body>& b) {
    if (b->rigidbody) return false;
    RemoveFromWorld(b->solid);
    if (b->triggers) RemoveFromWorld(*b->triggers);
    return true;
  });

  struct Wanted {
    std::vector<Collider*> solid, triggers;
  };
  std::unordered_map<Body*, Wanted> wanted;
  std::vector<Collider*> wantedStatic;
  for (const auto& rc : colliders) {
    Collider* c = rc.get();
    // Switched-off colliders are left out of both lists, and the comparisons below then remove
    // their shapes.
    if (!c || !c->isActiveAndEnabled()) continue;
    if (Body* b = OwnerOf(c))
      (c->isTrigger ? wanted[b].triggers : wanted[b].solid).push_back(c);
    else
      wantedStatic.push_back(c);
  }
  for (auto& b : bodies) {
    // The lookup adds an empty entry for a body that owns nothing, so one that has just lost its
    // last collider is rebuilt with the placeholder.
    Wanted& w = wanted[b.get()];
    // Stands for a body without a trigger object, so having none and wanting none compare as
    // equal.
    static const std::vector<Shape> kNone;
    bool same = SameColliders(b->solid.shapes, w.solid) &&
                SameColliders(b->triggers ? b->triggers->shapes : kNone, w.triggers);
    if (!same) RebuildBody(*b, w.solid, w.triggers);
  }

  std::unordered_set<int> keep;
  for (Collider* c : wantedStatic) {
    int id = c->GetInstanceID();
    keep.insert(id);
    // An existing static is left as it is here; SyncStatic handles its edits and moves.
    if (statics.count(id)) continue;
    auto s = std::make_unique<Static>();
    s->node = c->node();
    // A mass of zero makes the body static for Bullet. The shape is still null and is supplied by
    // BuildObject.
    s->object.co = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr));
    s->object.co->setUserPointer(&s->object);
    s->object.co->setFriction(kFriction);
    s->object.kind = Kind::Static;
    s->object.trigger = c->isTrigger;
    s->object.co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // The pose is set before BuildObject, which adds the object to the world with a box computed
    // from it.
    s->object.co->setWorldTransform(PoseOf(*c->node()));
    BuildObject(s->object, {c}, *c->node());
    s->nodeVersion = c->node()->TransformVersion();
    s->scale = c->node()->lossyScale();
    statics.emplace(id, std::move(s));
  }
  // What is not in the keep set was removed, switched off or taken over by a body.
  for (auto it = statics.begin(); it != statics.end();) {
    if (keep.count(it->first)) {
      ++it;
      continue;
    }
    RemoveFromWorld(it->second->object);
    it = statics.erase(it);
  }
}

void PhysicsWorld::Impl::SyncBody(Body& b) {
  Rigidbody* rb = b.rigidbody.get();
  if (!rb || !b.node) return;
  if (rb->mass != b.mass || rb->useGravity != b.useGravity || rb->isKinematic != b.isKinematic ||
      rb->constraints != b.constraints) {
    ApplyBodyProperties(b);
  }
  Node& frame = *b.node;
  std::uint64_t version = frame.TransformVersion();
  bool moved = version != b.nodeVersion;
  // Edited colliders, or colliders scaled: new shapes. Child colliders moved inside the
  // body: new places in the compound.
  bool reshape = moved && frame.lossyScale() != b.scale;
  bool replaced = false;
  btTransform toFrame;
  bool haveFrame = false;
  auto check = [&](Object& o) {
    for (std::size_t i = 0; i < o.shapes.size(); ++i) {
      Shape& s = o.shapes[i];
      const Collider* c = s.collider.get();
      if (!c) continue;
      if (c->Key() != s.key) reshape = true;
      const Node* n = c->node();
      // A collider on the body's own node cannot move relative to it, so only those on other nodes
      // go through the pose comparison.
      if (n == &frame) continue;
      std::uint64_t v = n->TransformVersion();
      if (v == s.nodeVersion) continue;
      s.nodeVersion = v;
      if (Abs(n->lossyScale()) != s.scale) {
        reshape = true;
        continue;
      }
      if (!haveFrame) {
        toFrame = PoseOf(frame).inverse();
        haveFrame = true;
      }
      btTransform local = toFrame * ToBullet(n->TransformPoint(c->Center()), n->rotation());
      const btTransform& old = o.compound->getChildTransform(static_cast<int>(i));
      // The squared limit of 1e-12 ignores shifts below a millionth of a metre. This filters out
      // rounding when a child's version changed only because the whole body was moved.
      if ((local.getOrigin() - old.getOrigin()).length2() > 1e-12f ||
          !(local.getRotation() == old.getRotation())) {
        o.compound->updateChildTransform(static_cast<int>(i), local, true);
        replaced = true;
      }
    }
  };
  check(b.solid);
  if (b.triggers) check(*b.triggers);

  // The pose is applied before any rebuild, so the objects re-enter the world where the node now
  // is. It is not a teleport, so a kinematic body gains the velocity of the move.
  if (moved) {
    PlaceBody(b, false);
    b.nodeVersion = version;
  }
  if (reshape) {
    // Colliders are sorted again by their current isTrigger, so one whose role was switched moves
    // to the other object.
    std::vector<Collider*> solidList, triggerList;
    auto gather = [&](const Object& o) {
      for (const Shape& s : o.shapes)
        if (Collider* c = s.collider.get()) (c->isTrigger ? triggerList : solidList).push_back(c);
    };
    gather(b.solid);
    if (b.triggers) gather(*b.triggers);
    RebuildBody(b, solidList, triggerList);
  } else if (replaced) {
    // The mass stays where the body's origin is; only the boxes change.
    if (b.solid.inWorld) world.updateSingleAabb(b.solid.co.get());
    FollowBody(b);
    // A sleeping body is woken because a moved shape may have lost its support or now reach into
    // something.
    b.solid.co->activate(true);
  }
}

void PhysicsWorld::Impl::SyncStatic(Static& s) {
  if (!s.node || s.object.shapes.empty()) return;
  // A static object holds exactly one collider, so index 0 is enough.
  Collider* c = s.object.shapes[0].collider.get();
  if (!c) return;
  std::uint64_t version = s.node->TransformVersion();
  bool edited = c->Key() != s.object.shapes[0].key;
  bool scaled = version != s.nodeVersion && s.node->lossyScale() != s.scale;
  if (edited || scaled) {
    // Trigger state and flags are updated along with the rebuild, so the pairs formed afterwards
    // are filtered by the new role.
    s.object.trigger = c->isTrigger;
    int flags = btCollisionObject::CF_STATIC_OBJECT |
                (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    RemoveFromWorld(s.object);
    s.object.co->setCollisionFlags(flags);
    s.object.co->setWorldTransform(PoseOf(*s.node));
    BuildObject(s.object, {c}, *s.node);
    s.scale = s.node->lossyScale();
    s.nodeVersion = version;
    WakeTouching(s.object.co.get());
    return;
  }
  // The collider sits on this same node, so its place inside the compound is unchanged and moving
  // the object is enough.
  if (version != s.nodeVersion) {
    s.object.co->setWorldTransform(PoseOf(*s.node));
    s.object.co->setInterpolationWorldTransform(PoseOf(*s.node));
    world.updateSingleAabb(s.object.co.get());
    s.nodeVersion = version;
    // Bodies asleep on it would otherwise hang in the air. The object stayed in the world, so its
    // manifolds still name them.
    WakeTouching(s.object.co.get());
  }
}

void PhysicsWorld::Impl::SyncAll() {
  // Resolve goes first so the loops below meet no body whose component is gone and no collider
  // under an outdated owner.
  Resolve();
  for (auto& b : bodies) SyncBody(*b);
  for (auto& [id, s] : statics) SyncStatic(*s);
}

void PhysicsWorld::SyncTransforms() {
  impl_->SyncAll();
  // A step refreshes the boxes before it moves the bodies, so afterwards they lag behind. The
  // refresh waits for the first query, and later ones before the next step skip it.
  if (impl_->aabbsStale) {
    impl_->world.updateAabbs();
    impl_->aabbsStale = false;
  }
}

// --- the step ---

void PhysicsWorld::FixedStep(float dt) {
  Impl& im = *impl_;
  im.SyncAll();

  for (auto& b : im.bodies) {
    btRigidBody* body = b->solid.rigid();
    Rigidbody* rb = b->rigidbody.get();
    if (!rb || b->isKinematic) {
      b->velocityBeforeStep = FromBullet(body->getLinearVelocity());
      continue;
    }
    // A sleeping body is at rest, so drag and the spin limit are skipped.
    if (body->isActive()) {
      // The clamp stops strong drag from reversing the motion. With dt 0.02, a drag of 2 keeps
      // 0.96 of the speed, while 60 would give -0.2 and keeps 0 instead.
      float keep = std::max(0.0f, 1.0f - rb->drag * dt);
      float keepAngular = std::max(0.0f, 1.0f - rb->angularDrag * dt);
      btVector3 w = body->getAngularVelocity() * keepAngular;
      float maxW = std::max(0.0f, rb->maxAngularVelocity);
      // Shortens the spin but keeps its axis: 10 rad/s with a limit of 7 becomes 7 about the same
      // axis. The test also means that a zero vector is not normalized.
      if (w.length() > maxW) w = w.normalized() * maxW;
      body->setLinearVelocity(body->getLinearVelocity() * keep);
      body->setAngularVelocity(w);
    }
    // Taken after drag and before the solver, because the solver removes the approach speed that
    // collision events report.
    b->velocityBeforeStep = FromBullet(body->getLinearVelocity());
  }

  // With zero substeps allowed, Bullet takes one step of dt itself instead of cutting time into
  // its own fixed ticks.
  im.world.stepSimulation(dt, 0, dt);
  // Advanced before contacts are collected, so pairs stamped with this number are the ones
  // touching in this step.
  ++im.stepCount;

  for (auto& b : im.bodies) {
    btRigidBody* body = b->solid.rigid();
    // A sleeping body has not moved, so its node is left alone; kinematic nodes drive their bodies
    // and are not written.
    if (!b->isKinematic && body->isActive() && b->node) {
      const btTransform& t = body->getWorldTransform();
      b->node->SetPositionAndRotation(FromBullet(t.getOrigin()), FromBullet(t.getRotation()));
      // Remembering the version after the write stops the next sync from taking the step's own
      // result for a move by the scene. The collider versions below are renewed for the same
      // reason.
      b->nodeVersion = b->node->TransformVersion();
      for (Impl::Shape& s : b->solid.shapes)
        if (s.collider) s.nodeVersion = s.collider->node()->TransformVersion();
      if (b->triggers)
        for (Impl::Shape& s : b->triggers->shapes)
          if (s.collider) s.nodeVersion = s.collider->node()->TransformVersion();
    }
    im.FollowBody(*b);
  }
  im.aabbsStale = true;

  // All contacts are read before any handler runs, since handlers may destroy objects and with
  // them the manifolds being walked.
  im.CollectContacts();
  im.Dispatch();
}

void PhysicsWorld::Impl::CollectContacts() {
  events.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Object* o0 = ObjectOf(m->getBody0());
    const Object* o1 = ObjectOf(m->getBody1());
    if (!o0 || !o1) continue;
    const bool trigger = o0->trigger || o1->trigger;
    const float limit = trigger ? 0.0f : kCollisionSlop;
    // Points of one manifold mostly name the same pair of children: look it up once.
    int lastIndex0 = -2, lastIndex1 = -2;
    Pair* p = nullptr;
    Collider* c0 = nullptr;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A gap of 0.003 m counts as a collision between solids but not as a trigger overlap.
      // Written as a negation, the test also rejects a distance that is not a number.
      if (!(pt.getDistance() < limit)) continue;
      // The starting value of -2 matches no child index, so the first accepted point does the
      // lookup.
      if (pt.m_index0 != lastIndex0 || pt.m_index1 != lastIndex1) {
        lastIndex0 = pt.m_index0;
        lastIndex1 = pt.m_index1;
        p = nullptr;
        c0 = o0->ColliderAt(pt.m_index0);
        Collider* c1 = o1->ColliderAt(pt.m_index1);
        if (!c0 || !c1) continue;
        std::uint64_t key = PairKey(c0->GetInstanceID(), c1->GetInstanceID());
        // Colliders met in more than one manifold share a single entry, so they still give one
        // enter event.
        auto [it, inserted] = pairs.try_emplace(key);
        p = &it->second;
        // The index points into the events of the step that set it, and that list has since been
        // emptied. A pair seen for the first time in a later step must therefore forget it.
        if (p->lastSeen != stepCount) p->enterEvent = -1;
        p->lastSeen = stepCount;
        if (inserted) {
          p->a = c0;
          p->b = c1;
          // Body nodes are kept with the pair so that a later exit reaches the same nodes that
          // were told of the enter, even if the collider has changed owner meanwhile.
          p->aBodyNode = o0->body ? o0->body->node : Ref<Node>();
          p->bBodyNode = o1->body ? o1->body->node : Ref<Node>();
          p->trigger = trigger;
          Event e;
          e.type = trigger ? Event::TriggerEnter : Event::CollisionEnter;
          e.a = p->a;
          e.aId = c0->GetInstanceID();
          e.b = p->b;
          e.aBodyNode = p->aBodyNode;
          e.bBodyNode = p->bBodyNode;
          e.aBody = o0->body ? o0->body->rigidbody : Ref<Rigidbody>();
          e.bBody = o1->body ? o1->body->rigidbody : Ref<Rigidbody>();
          if (!trigger) {
            // A collider without a body counts as standing still. If a falls at (0, -5, 0) onto
            // the ground, the relative velocity vb - va is (0, 5, 0).
            Vector3 va = o0->body ? o0->body->velocityBeforeStep : Vector3(0);
            Vector3 vb = o1->body ? o1->body->velocityBeforeStep : Vector3(0);
            e.relativeVelocity = vb - va;
          }
          // An index rather than a pointer, since the vector may reallocate as events are added.
          p->enterEvent = static_cast<int>(events.size());
          events.push_back(std::move(e));
        }
      }
      // Contacts are gathered only in the step where the pair first touches; a pair that was
      // already touching has no event to fill.
      if (!p || p->enterEvent < 0) continue;
      Event& e = events[p->enterEvent];
      if (e.type != Event::CollisionEnter) continue;
      // The first manifold fixed which collider is a, and another manifold of the same pair may
      // list them the other way round, so the side is checked for each point.
      bool aIsBody0 = e.aId == c0->GetInstanceID();
      ContactPoint cp;
      Vector3 n = FromBullet(pt.m_normalWorldOnB);  // from body 1 towards body 0
      cp.normal = aIsBody0 ? n : -n;
      cp.point = FromBullet(aIsBody0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      cp.separation = pt.getDistance();
      cp.thisCollider = e.a;
      cp.otherCollider = e.b;
      // Sums over the contact points: four points of 2 each along the same normal give an impulse
      // of 8 on a.
      e.impulseOnA += cp.normal * static_cast<float>(pt.getAppliedImpulse());
      e.contacts.push_back(std::move(cp));
    }
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    Pair& p = it->second;
    if (p.lastSeen == stepCount) {
      ++it;
      continue;
    }
    // Gone apart. A collider that was switched off or destroyed leaves without a word.
    if (p.trigger && p.a && p.b && p.a->isActiveAndEnabled() && p.b->isActiveAndEnabled()) {
      Event e;
      e.type = Event::TriggerExit;
      e.a = p.a;
      e.b = p.b;
      e.aBodyNode = p.aBodyNode;
      e.bBodyNode = p.bBodyNode;
      events.push_back(std::move(e));
    }
    // Erased with or without an event, so touching again counts as a new pair and gives a new
    // enter. Solid pairs part without an event.
    it = pairs.erase(it);
  }
}

void PhysicsWorld::Impl::Dispatch() {
  std::vector<Event> batch;
  // Handlers run from a local list, so anything they set off that changes the shared one does not
  // disturb this loop.
  batch.swap(events);
  auto enter = [](Component& c, Collider& other) { c.OnTriggerEnter(other); };
  auto exit = [](Component& c, Collider& other) { c.OnTriggerExit(other); };
  for (Event& e : batch) {
    // A handler of an earlier event may have destroyed either collider.
    if (!e.a || !e.b) continue;
    // Both nodes are fetched before any handler runs and held by Ref, so they can still be tested
    // after a collider has been destroyed.
    const Ref<Node> aNode(e.a->node());
    const Ref<Node> bNode(e.b->node());
    switch (e.type) {
      case Event::TriggerEnter:
      case Event::TriggerExit: {
        bool entering = e.type == Event::TriggerEnter;
        if (entering)
          DeliverToSide(aNode, e.aBodyNode, e.b, enter);
        else
          DeliverToSide(aNode, e.aBodyNode, e.b, exit);
        // The first side's handlers may have destroyed a collider, and the second side must not be
        // told about something that no longer exists.
        if (!e.a || !e.b) break;
        if (entering)
          DeliverToSide(bNode, e.bBodyNode, e.a, enter);
        else
          DeliverToSide(bNode, e.bBodyNode, e.a, exit);
        break;
      }
      case Event::CollisionEnter: {
        // Both reports are prepared before the first handler runs, so what that handler does to
        // the scene does not alter what the second side receives.
        Collision onA;
        onA.collider = e.b;
        onA.rigidbody = e.bBody;
        onA.node = bNode;
        onA.relativeVelocity = e.relativeVelocity;
        onA.impulse = e.impulseOnA;
        onA.contacts = e.contacts;
        Collision onB;
        onB.collider = e.a;
        onB.rigidbody = e.aBody;
        onB.node = aNode;
        onB.relativeVelocity = -e.relativeVelocity;
        onB.impulse = -e.impulseOnA;
        // Each point is copied and turned round: the normal is reversed and the two colliders
        // trade places, so both sides read the contact from their own point of view.
        for (ContactPoint cp : e.contacts) {
          cp.normal = -cp.normal;
          std::swap(cp.thisCollider, cp.otherCollider);
          onB.contacts.push_back(std::move(cp));
        }
        DeliverToSide(aNode, e.aBodyNode, e.b,
                      [&onA](Component& c, Collider&) { c.OnCollisionEnter(onA); });
        if (!e.a || !e.b) break;
        DeliverToSide(bNode, e.bBodyNode, e.a,
                      [&onB](Component& c, Collider&) { c.OnCollisionEnter(onB); });
        break;
      }
    }
  }
}

// --- queries ---

namespace {
struct RayFilter {
  int layerMask;
  bool hitTriggers;
  bool Accepts(const PhysicsWorld::Impl::Object* o) const {
    // An empty shape list means the object carries just its placeholder sphere, which rays pass
    // through.
    return o && !(o->trigger && !hitTriggers) && !o->shapes.empty();
  }
  Collider* ColliderOf(const btCollisionWorld::LocalRayResult& r) const {
    const auto* o = PhysicsWorld::Impl::ObjectOf(r.m_collisionObject);
    if (!Accepts(o)) return nullptr;
    // For a hit on a child of a compound, Bullet stores the child's index in this field, and that
    // index leads to the collider.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = o->ColliderAt(index);
    // Layers and the enabled state are tested per hit rather than per object, because one body may
    // hold colliders on several layers.
    if (!c || !c->isActiveAndEnabled() || !LayerInMask(c->layer(), layerMask)) return nullptr;
    return c;
  }
};

// A local normal is turned by the object's rotation alone; position has no bearing on a direction.
btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  if (normalInWorldSpace) return r.m_hitNormalLocal;
  return r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
  RayFilter filter;
  Collider* collider = nullptr;
  btVector3 normal{0, 1, 0};
  explicit ClosestRay(RayFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(
        PhysicsWorld::Impl::ObjectOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
    Collider* c = filter.ColliderOf(r);
    // Returning the old fraction for a refused hit leaves the ray at its full reach, so a collider
    // on a masked-out layer does not hide one behind it.
    if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = WorldNormal(r, inWorld);
    return r.m_hitFraction;
  }
};

struct AllRays : btCollisionWorld::RayResultCallback {
  RayFilter filter;
  struct Hit {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
  };
  std::vector<Hit> hits;
  explicit AllRays(RayFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(
        PhysicsWorld::Impl::ObjectOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
    Collider* c = filter.ColliderOf(r);
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    // Hits arrive in the order Bullet visits objects, so RaycastAll sorts them afterwards.
    hits.push_back({c, r.m_hitFraction, WorldNormal(r, inWorld)});
    return m_closestHitFraction;  // keep going: every hit along the ray counts
  }
};

RaycastHit MakeHit(const Ray& ray, float length, Collider* c, btScalar fraction,
                   const btVector3& normal) {
  RaycastHit h;
  // The length must be that of the ray actually cast: a fraction of 0.25 on a 40 m ray is 10 m.
  // The point matches only if GetPoint measures in the same units.
  h.distance = static_cast<float>(fraction) * length;
  h.point = ray.GetPoint(h.distance);
  // A zero normal cannot be normalized, so straight up is used instead.
  btVector3 n = normal.length2() > 0 ? normal.normalized() : btVector3(0, 1, 0);
  h.normal = FromBullet(n);
  h.collider = c;
  h.node = c->node();
  h.rigidbody = c->attachedRigidbody();
  return h;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                                bool hitTriggers) {
  SyncTransforms();
  // The negated test refuses zero, negative and not-a-number distances. An infinite one passes and
  // is cut to kMaxRayLength below.
  if (!(maxDistance > 0)) return std::nullopt;
  float length = std::min(maxDistance, kMaxRayLength);
  btVector3 from = ToBullet(ray.origin);
  btVector3 to = ToBullet(ray.GetPoint(length));
  ClosestRay cb(RayFilter{layerMask, hitTriggers});
  impl_->world.rayTest(from, to, cb);
  if (!cb.collider) return std::nullopt;
  // Fractions of a long ray are coarse: measure again along a ray just past the hit.
  float near = static_cast<float>(cb.m_closestHitFraction) * length;
  // If the first pass over 10000 m finds a hit at 12 m, the second covers 13 m, so the same error
  // in the fraction is hundreds of times smaller in metres. A hit beyond half the length would
  // gain less than a factor of two and is kept.
  if (length > 1 && near < length * 0.5f) {
    float shortLength = std::min(length, near + 1.0f);
    ClosestRay again(RayFilter{layerMask, hitTriggers});
    impl_->world.rayTest(from, ToBullet(ray.GetPoint(shortLength)), again);
    if (again.collider)
      return MakeHit(ray, shortLength, again.collider, again.m_closestHitFraction, again.normal);
  }
  // Also reached when the second pass finds nothing, so a hit from the first is not lost at the
  // edge of the shorter ray.
  return MakeHit(ray, length, cb.collider, cb.m_closestHitFraction, cb.normal);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 bool hitTriggers) {
  SyncTransforms();
  std::vector<RaycastHit> out;
  if (!(maxDistance > 0)) return out;
  float length = std::min(maxDistance, kMaxRayLength);
  AllRays cb(RayFilter{layerMask, hitTriggers});
  impl_->world.rayTest(ToBullet(ray.origin), ToBullet(ray.GetPoint(length)), cb);
  for (const auto& h : cb.hits)
    out.push_back(MakeHit(ray, length, h.collider, h.fraction, h.normal));
  // Nearest first. The sort is not stable, so hits at equal distance may come in any order.
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

}  // namespace engine
