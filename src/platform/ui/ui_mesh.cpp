/*
 * Collects textured quads as triangles, in the order they are added.
 */
#include "platform/ui/ui_mesh.h"

namespace engine {

UiMeshPart& UiMesh::Part(Texture* texture) {
  // Only the last part is compared, so textures A, B, A make three parts and drawing order is
  // kept.
  if (parts.empty() || parts.back().texture != texture) parts.push_back({texture, {}});
  return parts.back();
}

void UiMesh::AddQuad(Texture* texture, float x0, float y0, float x1, float y1, const Vector4& uv,
                     const Color& color) {
  UiMeshPart& p = Part(texture);
  const BatchVertex a{{x0, y0, 0}, {uv.x, uv.y}, color}, b{{x1, y0, 0}, {uv.z, uv.y}, color},
      c{{x1, y1, 0}, {uv.z, uv.w}, color}, d{{x0, y1, 0}, {uv.x, uv.w}, color};
  // Two triangles share the diagonal from a to c.
  p.vertices.insert(p.vertices.end(), {a, b, c, a, c, d});
}

}  // namespace engine
