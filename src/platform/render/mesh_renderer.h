// Draws the mesh of the node's MeshFilter: material slot i draws submesh i (slots past the
// last submesh draw it again).
#pragma once

#include "platform/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)

 public:
  Bounds bounds() const override;
};

}  // namespace engine
