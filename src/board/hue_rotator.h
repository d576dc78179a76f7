// Cycles the hue of a renderer's colour.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class HueRotator : public engine::Component {
  ENGINE_COMPONENT(HueRotator)

 public:
  float speed = 0.1f;  // hue turns per second
};
