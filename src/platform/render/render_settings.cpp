/*
 * Holds the ambient colour in one function-local static, built on first use; the setter overwrites
 * it and Reset restores the default.
 */
#include "platform/render/render_settings.h"

namespace engine {

namespace {
constexpr Color kDefaultAmbient{0.35f, 0.35f, 0.38f, 1};
Color& Ambient() {
  static Color ambient = kDefaultAmbient;
  return ambient;
}
}  // namespace

Color RenderSettings::ambientLight() { return Ambient(); }
void RenderSettings::SetAmbientLight(const Color& c) { Ambient() = c; }
void RenderSettings::Reset() { Ambient() = kDefaultAmbient; }

}  // namespace engine
