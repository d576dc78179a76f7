/*
 * Registers the physics component types with the engine's type registry, the 3D ones first and
 * then the 2D ones, with Collider ahead of SphereCollider, which derives from it.
 */
#include "platform/physics/register_physics_types.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace engine {

void RegisterPhysicsTypes() {
  RegisterType<Collider>();
  RegisterType<BoxCollider>();
  RegisterType<SphereCollider>();
  RegisterType<Rigidbody>();
  RegisterType<Collider2D>();
  RegisterType<BoxCollider2D>();
  RegisterType<CircleCollider2D>();
}

}  // namespace engine
