// Scene-wide lighting settings: the ambient light every lit shader adds.
#pragma once

#include "platform/core/math.h"

namespace engine {

class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(const Color& c);
  static void Reset();
};

}  // namespace engine
