// Cycles the hue of one of a renderer's materials back and forth, at full saturation and
// brightness: the rainbow cubes of the stages that have one.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

namespace engine {
class Renderer;
}

class HueRotator : public engine::Component {
  ENGINE_COMPONENT(HueRotator)

 public:
  int ktoryMaterial = 0;               // the renderer's material slot to colour
  float speed = 1;                     // hue units (0..1 is the whole circle) per second
  engine::Ref<engine::Renderer> rend;  // taken at start
  float delay = 0;                     // random phase in [0, 0.2] chosen at start, hue units

  // The ping-pong of t between 0 and 1: 0 at 0, 1 at 1, 0 again at 2.
  static float Hue(float t);
  // Hue, saturation and brightness in 0..1 to an opaque colour.
  static engine::Color HSVToRGB(float h, float s, float v);

  void Start() override;
  void Update() override;
};
