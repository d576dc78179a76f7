/*
 * Registers the light's data fields by name, and reads its direction from the node on each call
 * instead of storing it.
 */
#include "platform/render/light.h"

namespace engine {

ENGINE_REGISTER(Light, Component) {
  ENGINE_FIELD(type);
  ENGINE_FIELD(color);
  ENGINE_FIELD(intensity);
  ENGINE_FIELD(shadows);
  ENGINE_FIELD(shadowStrength);
  ENGINE_FIELD(shadowBias);
  ENGINE_FIELD(range);
  ENGINE_FIELD(spotAngle);
  ENGINE_FIELD(cullingMask);
}

Vector3 Light::direction() const { return node()->forward(); }

}  // namespace engine
