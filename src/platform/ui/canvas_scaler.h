// How a screen canvas scales with the screen: a constant factor, or by the screen's size
// against a reference resolution, matching its width (0), its height (1) or a blend of the
// two (on a log scale, so a 2x wider and 2x shorter screen at 0.5 keeps the scale).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Component {
  ENGINE_COMPONENT(CanvasScaler)

 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  // The canvas scale on a screen (or viewport) of this many pixels.
  float ScaleFor(const Vector2& screenPixels) const;
};

}  // namespace engine
