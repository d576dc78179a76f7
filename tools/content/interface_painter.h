// The interface's own pictures, painted from shapes: the soft vignette over the whole
// screen, the score panel's rounded card and the gold box of the score's row (also its
// icon beside the gold-box count).
#pragma once

#include "image.h"

namespace contentgen {

class InterfacePainter {
 public:
  // Darkest alpha of the vignette, at the very corners; its middle is clear.
  static constexpr float kVignetteCornerAlpha = 0.30f;
  // Share of the half-diagonal (0..1) that stays fully clear around the middle.
  static constexpr float kVignetteClearRadius = 0.45f;

  // Transparent in the middle, falling off smoothly to a gentle navy at the edges; the
  // screen stretches it, so it is an ellipse of the screen's own shape.
  static Image Vignette(int width, int height);
  // A rounded card: a light rim around a semi-opaque blue that is lighter at the top.
  // `radius` and `rim` in pixels.
  static Image Card(int width, int height, float radius, float rim);
  // One gold box, `size` pixels square: a bevelled tile with a sparkle, in greys for the
  // scene to tint gold.
  static Image GoldBox(int size);
};

}  // namespace contentgen
