// Shows a texture (or the part uvRect of it: x, y, width, height in 0..1) in its rectangle.
#pragma once

#include "platform/core/asset_ref.h"
#include "platform/core/ref.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)

 public:
  Ref<Texture> texture;
  Vector4 uvRect{0, 0, 1, 1};

  void Populate(UiMesh& mesh, const Rect& rect, const Color& tint, float pixelsPerUnit) override;
  float preferredWidth() const override;
  float preferredHeight() const override;
};

}  // namespace engine
