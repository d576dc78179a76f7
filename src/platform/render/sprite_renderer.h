// Draws a sprite as a quad in the node's x-y plane, facing -z: its size in world units is
// the sprite's pixels over its pixels per unit, placed by the sprite's pivot, tinted by
// `color`. Sprites draw in the transparent queue, ordered by sortingOrder and then by
// distance.
#pragma once

#include "platform/core/asset_ref.h"
#include "platform/core/ref.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
  ENGINE_COMPONENT(SpriteRenderer)

 public:
  Ref<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  Bounds bounds() const override;
  // The quad's model matrix: node matrix times the sprite's size and pivot offset.
  Matrix4 QuadMatrix() const;
};

}  // namespace engine
