/*
 * Draws the image as a single quad whose rectangle and texture coordinates are worked out in
 * steps. The rectangle is first fitted to the sprite's aspect if asked, then a filled image has
 * both cut down. The cut is therefore a share of the fitted sprite, not of the whole element.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/render/texture.h"

namespace engine {

ENGINE_REGISTER(Image, Graphic) {
  ENGINE_FIELD(sprite);
  ENGINE_FIELD(type);
  ENGINE_FIELD(fillMethod);
  ENGINE_FIELD(fillOrigin);
  ENGINE_FIELD(fillAmount);
  ENGINE_FIELD(preserveAspect);
}

namespace {
// Interface units per sprite pixel: sprites made at 100 pixels per unit show 1:1.
constexpr float kReferencePixelsPerUnit = 100;
}  // namespace

void Image::Populate(UiMesh& mesh, const Rect& rect, const Color& tint, float) {
  const Color c = Multiply(color, tint);
  const Sprite* s = sprite.get();
  Rect r = rect;
  Vector4 uv{0, 0, 1, 1};
  Texture* tex = nullptr;
  if (s) {
    uv = s->uv();
    tex = s->texture().get();
    if (preserveAspect && s->rect().width > 0 && s->rect().height > 0) {
      const float aspect = s->rect().width / s->rect().height;
      // A 200 by 100 sprite in a 300 by 100 rectangle has aspect 2 against 3, so the width becomes
      // 200 and x moves by 50 to centre it. The lower bound on the height avoids dividing by zero.
      if (r.width / std::max(r.height, 1e-6f) > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
  }
  if (type == ImageType::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      // Rectangle and texture range shrink by the same fraction, so the sprite is cut and not
      // squeezed. At 0.25 a width of 200 keeps its first 50, or its last 50 with the other origin.
      const float w = r.width * f, du = (uv.z - uv.x) * f;
      if (fillOrigin == 0) {
        r.width = w;
        uv.z = uv.x + du;
      } else {
        r.x += r.width - w;
        r.width = w;
        uv.x = uv.z - du;
      }
    } else {
      const float h = r.height * f, dv = (uv.w - uv.y) * f;
      if (fillOrigin == 0) {
        r.height = h;
        uv.w = uv.y + dv;
      } else {
        r.y += r.height - h;
        r.height = h;
        uv.y = uv.w - dv;
      }
    }
  }
  mesh.AddQuad(tex, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv, c);
}

float Image::preferredWidth() const {
  const Sprite* s = sprite.get();
  // A sprite 64 pixels wide at 200 pixels per unit asks for 32.
  return s ? s->rect().width * kReferencePixelsPerUnit / s->pixelsPerUnit() : 0;
}

float Image::preferredHeight() const {
  const Sprite* s = sprite.get();
  return s ? s->rect().height * kReferencePixelsPerUnit / s->pixelsPerUnit() : 0;
}

}  // namespace engine
