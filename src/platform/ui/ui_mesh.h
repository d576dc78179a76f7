// The triangles one interface element adds, in its node's space (around its pivot), each
// part with one texture.
#pragma once

#include <vector>

#include "platform/render/texture.h"
#include "platform/render/vertex_batch.h"

namespace engine {

struct UiMeshPart {
  Texture* texture = nullptr;  // none: plain white
  std::vector<BatchVertex> vertices;
};

struct UiMesh {
  std::vector<UiMeshPart> parts;
  // The part for this texture, continuing the last one when it has the same texture.
  UiMeshPart& Part(Texture* texture);
  void AddQuad(Texture* texture, float x0, float y0, float x1, float y1, const Vector4& uv,
               const Color& color);
};

}  // namespace engine
