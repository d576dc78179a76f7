// Makes colliders tagged "trigger" solid while they are inside this node's trigger volume.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class Trigger : public engine::Component {
  ENGINE_COMPONENT(Trigger)

 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
