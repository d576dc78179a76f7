/*
 * Adds up frame time and, once checkEvery has passed, compares the distance of each listed node
 * with maxDistance. Between checks the nodes keep their last state.
 */
#include "board/distance_hider.h"

#include <glm/geometric.hpp>

#include "platform/core/time.h"

ENGINE_REGISTER(DistanceHider, engine::Component) {
  ENGINE_FIELD(maxDistance);
  ENGINE_FIELD(objects);
  ENGINE_FIELD(checkEvery);
}

void DistanceHider::Start() { time = 0; }

void DistanceHider::Update() {
  time += engine::Time::deltaTime();
  if (time <= checkEvery) return;
  time = 0;
  const engine::Vector3 here = node()->position();
  for (const engine::Ref<engine::Node>& ref : objects) {
    engine::Node* o = ref.get();
    if (!o) continue;
    // A node exactly at maxDistance counts as near. SetActive is called only when the state has to
    // change.
    const bool far = glm::distance(o->position(), here) > maxDistance;
    if (o->activeSelf() && far) {
      o->SetActive(false);
    } else if (!o->activeSelf() && !far) {
      o->SetActive(true);
    }
  }
}
