/*
 * Draws the chosen part of a texture as one tinted quad and gives that part's size in texels as
 * its preferred size.
 */
#include "platform/ui/raw_image.h"

namespace engine {

ENGINE_REGISTER(RawImage, Graphic) {
  ENGINE_FIELD(texture);
  ENGINE_FIELD(uvRect);
}

void RawImage::Populate(UiMesh& mesh, const Rect& r, const Color& tint, float) {
  const Color c = Multiply(color, tint);
  mesh.AddQuad(texture.get(), r.xMin(), r.yMin(), r.xMax(), r.yMax(),
               {uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w}, c);
}

float RawImage::preferredWidth() const {
  // A texture 256 wide with uvRect.z at 0.5 prefers 128; without a texture the answer is 0.
  return texture ? static_cast<float>(texture->width()) * uvRect.z : 0;
}
float RawImage::preferredHeight() const {
  return texture ? static_cast<float>(texture->height()) * uvRect.w : 0;
}

}  // namespace engine
