// Shows a sprite (or, without one, a plain rectangle of its colour) in its rectangle.
// Filled images show only fillAmount of the sprite, cut horizontally or vertically from
// one side (progress bars).
#pragma once

#include "platform/core/asset_ref.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };

class Image : public Graphic {
  ENGINE_COMPONENT(Image)

 public:
  Ref<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: from the left (bottom), 1: from the right (top)
  float fillAmount = 1;
  bool preserveAspect = false;

  void Populate(UiMesh& mesh, const Rect& rect, const Color& tint, float pixelsPerUnit) override;
  // The sprite's size in pixels (at 100 pixels per unit).
  float preferredWidth() const override;
  float preferredHeight() const override;
};

}  // namespace engine
