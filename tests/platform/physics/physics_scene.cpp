/*
 * Builds the ground, cubes and trigger boxes that physics tests share, and logs the contacts a
 * node hears. The callbacks append texts such as "enter:cube" to one list in the order they
 * arrive, and Count tallies exact matches in it.
 */
#include "physics_scene.h"

#include <algorithm>

namespace physics_test {

using engine::Node;
using engine::Vector3;

ENGINE_REGISTER(ContactLog, engine::Component) {}

void ContactLog::OnTriggerEnter(engine::Collider& other) {
  events.push_back("enter:" + other.node()->name);
  // Keeps a reference besides the name, so a test can look at the collider itself later.
  others.emplace_back(&other);
}

void ContactLog::OnTriggerExit(engine::Collider& other) {
  events.push_back("exit:" + other.node()->name);
}

void ContactLog::OnCollisionEnter(engine::Collision& c) {
  // A collision may come without a node; it is then logged as "hit:?".
  events.push_back("hit:" + (c.node ? c.node->name : std::string("?")));
  collisions.push_back(c);
}

int ContactLog::Count(const std::string& event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

Node* Ground(const std::string& name) {
  Node* g = Node::Create(name);
  // Half the height of 1 below zero puts the top face at y = 0.
  g->SetPosition({0, -0.5f, 0});
  g->AddComponent<engine::BoxCollider>()->size = {40, 1, 40};
  return g;
}

Node* Cube(const std::string& name, const Vector3& position, float mass, const Vector3& size) {
  Node* n = Node::Create(name);
  n->SetPosition(position);
  n->AddComponent<engine::BoxCollider>()->size = size;
  n->AddComponent<engine::Rigidbody>()->mass = mass;
  return n;
}

Node* TriggerBox(const std::string& name, const Vector3& position, const Vector3& size) {
  Node* n = Node::Create(name);
  n->SetPosition(position);
  auto* box = n->AddComponent<engine::BoxCollider>();
  box->size = size;
  box->isTrigger = true;
  return n;
}

}  // namespace physics_test
