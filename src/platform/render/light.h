// A light. Directional lights light the lit shaders (the brightest one with shadows casts
// them, by shadow mapping); point and spot lights are kept as data but not drawn yet.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
  ENGINE_COMPONENT(Light)

 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;  // 0: shadows invisible, 1: only ambient light in the shadow
  float shadowBias = 0.05f;  // world units along the light, against shadow acne
  float range = 10;
  float spotAngle = 30;  // degrees
  int cullingMask = -1;

  // The direction the light travels (the node's forward), world space.
  Vector3 direction() const;
};

}  // namespace engine
