/*
 * Turns a sprite's pixel rectangle into texture coordinates and a size in world units.
 */
#include "platform/render/sprite.h"

#include "platform/render/texture.h"

namespace engine {

namespace {
Sprite::Rect WholeTexture(const Texture* texture) {
  if (!texture) return {};
  return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}
}  // namespace

// The rectangle is read from texture_, since the parameter has been moved from by then; this
// relies on texture_ being declared before rect_.
Sprite::Sprite(std::string spriteName, std::shared_ptr<Texture> texture)
    : texture_(std::move(texture)), rect_(WholeTexture(texture_.get())) {
  name = std::move(spriteName);
}

// A pixelsPerUnit of zero or less becomes 100, which keeps size() from dividing by zero.
Sprite::Sprite(std::string spriteName, std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
               float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {
  name = std::move(spriteName);
}

// In a 128 x 64 texture the rectangle (64, 0, 64, 32) gives (0.5, 0, 1, 0.5).
Vector4 Sprite::uv() const {
  if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 0, 0};
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  return {rect_.x / w, rect_.y / h, (rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

Vector2 Sprite::size() const {
  return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
}

}  // namespace engine
