/*
 * Keeps a texture together with its named sprites and finds one by name.
 */
#include "platform/assets/sprite_atlas.h"

#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace engine {

SpriteAtlas::SpriteAtlas(std::string atlasName, std::shared_ptr<Texture> texture,
                         std::vector<std::shared_ptr<Sprite>> sprites)
    : texture_(std::move(texture)), sprites_(std::move(sprites)) {
  name = std::move(atlasName);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
  // Searches in list order, so of two sprites with one name the earlier is returned.
  for (const auto& sprite : sprites_)
    if (sprite->name == spriteName) return sprite;
  return nullptr;
}

}  // namespace engine
