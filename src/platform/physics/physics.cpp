/*
 * Passes the static physics calls on to the current PhysicsWorld. Reads and queries use Find and
 * fall back to an empty result or a default when there is no world, while the setters use Require
 * because the world itself holds the setting.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_world.h"

namespace engine {

namespace {
// Read when no world exists yet; a new world starts from Bullet's own defaults, which
// match these.
const Vector3 kDefaultGravity{0, -9.81f, 0};
}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return std::nullopt;
  // The trigger setting is read from the world at each call, so a change takes effect with the
  // next cast.
  return w->Raycast(ray, maxDistance, layerMask, w->queriesHitTriggers);
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction,
                                           float maxDistance, int layerMask) {
  return Raycast(Ray(origin, direction), maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return {};
  return w->RaycastAll(ray, maxDistance, layerMask, w->queriesHitTriggers);
}

Vector3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Find();
  // The default stands in only while there is no world; after that the world's own value is
  // returned, including one set through SetGravity.
  return w ? w->gravity() : kDefaultGravity;
}

void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Require().SetGravity(g); }

bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? w->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Require().queriesHitTriggers = hit; }

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

}  // namespace engine
