/*
 * Enters a 3D collider in the physics world while it is enabled, and finds its body by walking up
 * the node tree.
 */
#include "platform/physics/collider.h"

#include "platform/core/node.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

ENGINE_REGISTER(Collider, Component) { ENGINE_FIELD(isTrigger); }

Rigidbody* Collider::attachedRigidbody() const {
  if (!isActiveAndEnabled()) return nullptr;
  // Disabled bodies are passed over, so the search can end at a live one higher up.
  for (const Node* n = node(); n; n = n->parent())
    for (Rigidbody* rb : n->GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

const std::string& Collider::tag() const { return node()->tag; }
int Collider::layer() const { return node()->layer; }
bool Collider::CompareTag(std::string_view t) const { return node()->CompareTag(t); }

void Collider::OnEnable() { PhysicsWorld::Require().AddCollider(this); }

void Collider::OnDisable() {
  // Find, unlike Require, lets a collider be disabled when no world exists.
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveCollider(this);
}

}  // namespace engine
