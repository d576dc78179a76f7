/*
 * Acts on tagged colliders only; leaving sets isTrigger to true, whatever it was before entry.
 */
#include "board/trigger.h"

#include "platform/physics/collider.h"

ENGINE_REGISTER(Trigger, engine::Component) {}

void Trigger::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("trigger")) other.isTrigger = false;
}

void Trigger::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("trigger")) other.isTrigger = true;
}
