// Builders for physics tests: a ground whose top is y = 0, boxes, spheres and triggers,
// and a component that writes down every contact its node hears.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/type_info.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace physics_test {

// Contacts heard by its node: "enter:<other collider's node>", "exit:...", "hit:...".
class ContactLog : public engine::Component {
  ENGINE_COMPONENT(ContactLog)

 public:
  std::vector<std::string> events;
  std::vector<engine::Collision> collisions;
  std::vector<engine::Ref<engine::Collider>> others;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collision& c) override;
  int Count(const std::string& event) const;
};

// A 40 x 1 x 40 static box with its top face at y = 0.
engine::Node* Ground(const std::string& name = "ground");
// A box of `size` with a body of `mass` at `position`.
engine::Node* Cube(const std::string& name, const engine::Vector3& position, float mass = 1,
                   const engine::Vector3& size = {1, 1, 1});
// A static trigger box.
engine::Node* TriggerBox(const std::string& name, const engine::Vector3& position,
                         const engine::Vector3& size);

}  // namespace physics_test
