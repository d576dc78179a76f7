// A sprite atlas: one texture and named rectangles of it. The letter pictures of one
// style live in one atlas; a letter's sprite is found by its full name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class Sprite;
class Texture;

class SpriteAtlas : public Object {
 public:
  SpriteAtlas(std::string name, std::shared_ptr<Texture> texture,
              std::vector<std::shared_ptr<Sprite>> sprites);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  std::size_t spriteCount() const { return sprites_.size(); }
  const std::vector<std::shared_ptr<Sprite>>& GetSprites() const { return sprites_; }
  // The sprite of exactly this name, or nothing.
  std::shared_ptr<Sprite> GetSprite(std::string_view spriteName) const;

 private:
  std::shared_ptr<Texture> texture_;
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
