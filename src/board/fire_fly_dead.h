// One squashed firefly on the game overlay: a mark that fades away. Its picture, unless
// the content brings one, is a splat drawn here.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

class FireFlyDead : public engine::Component {
  ENGINE_COMPONENT(FireFlyDead)

 public:
  // Side of the drawn splat, pixels.
  static constexpr int kSplatSize = 96;

  engine::Ref<engine::Image> image;  // content: the mark's picture

  // A squashed firefly: its still glowing light in yellow-green, dark body, splashes. The
  // same picture every time.
  static std::shared_ptr<engine::Sprite> MakeSplatSprite();
};
