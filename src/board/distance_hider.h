// Switches nodes off when they are far from this one and on again when they come near,
// checked once every few seconds rather than every frame.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

class DistanceHider : public engine::Component {
  ENGINE_COMPONENT(DistanceHider)

 public:
  float maxDistance = 10;  // world units
  std::vector<engine::Ref<engine::Node>> objects;
  float time = 0;        // seconds since the last check
  float checkEvery = 1;  // seconds

  void Start() override;
  void Update() override;
};
