// A sprite: a named rectangle of a texture with a pivot. The rectangle is in pixels of
// the texture, measured from its bottom-left corner; the pivot is relative to the
// rectangle (0.5, 0.5 is its centre). A sprite keeps its texture alive.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class Texture;

class Sprite : public Object {
 public:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
  };

  // The whole texture, pivot in the centre.
  Sprite(std::string name, std::shared_ptr<Texture> texture);
  Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
         float pixelsPerUnit = 100);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  const Vector2& pivot() const { return pivot_; }
  // Pixels of the texture per world unit.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The rectangle in texture coordinates 0..1: (u0, v0, u1, v1).
  Vector4 uv() const;
  // The size in world units.
  Vector2 size() const;

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
};

}  // namespace engine
