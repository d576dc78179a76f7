/*
 * Computes a canvas scale from the screen size, falling back to 1 when the sizes or the factor are
 * not positive.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(CanvasScaler, Component) {
  ENGINE_FIELD(uiScaleMode);
  ENGINE_FIELD(scaleFactor);
  ENGINE_FIELD(referenceResolution);
  ENGINE_FIELD(matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(const Vector2& screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  // Blending logarithms multiplies the ratios: 1600 by 600 against 800 by 600 gives w = 1 and h =
  // 0, so a match of 0.5 yields 2^0.5, about 1.41.
  const float w = std::log2(screen.x / referenceResolution.x);
  const float h = std::log2(screen.y / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::pow(2.0f, w + (h - w) * m);
}

}  // namespace engine
