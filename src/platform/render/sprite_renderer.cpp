#include "platform/render/sprite_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/bounds_math.h"

namespace engine {

ENGINE_REGISTER(SpriteRenderer, Renderer) {
  ENGINE_FIELD(sprite);
  ENGINE_FIELD(color);
  ENGINE_FIELD(flipX);
  ENGINE_FIELD(flipY);
}

Matrix4 SpriteRenderer::QuadMatrix() const {
  const Sprite* s = sprite.get();
  Vector2 size = s ? s->size() : Vector2(0, 0);
  Vector2 pivot = s ? s->pivot() : Vector2(0.5f, 0.5f);
  // The unit quad is centred on the origin; move it so the pivot sits on the node.
  Vector3 offset((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0);
  Vector3 scale(size.x * (flipX ? -1.0f : 1.0f), size.y * (flipY ? -1.0f : 1.0f), 1);
  if (flipX) offset.x = -offset.x;
  if (flipY) offset.y = -offset.y;
  return node()->localToWorldMatrix() * glm::translate(Matrix4(1), offset) *
         glm::scale(Matrix4(1), scale);
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite) return Renderer::bounds();
  // The unit quad spans -0.5..0.5 in x and y and nothing in z.
  return BoundsMath::Transform(Bounds(Vector3(0), Vector3(1, 1, 0)), QuadMatrix());
}

}  // namespace engine
