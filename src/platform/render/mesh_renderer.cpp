/*
 * Takes world bounds from the node's mesh, or Renderer's own without one.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/bounds_math.h"
#include "platform/render/mesh_filter.h"

namespace engine {

ENGINE_REGISTER(MeshRenderer, Renderer) {}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = node()->GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return Renderer::bounds();
  // Worked out on each call, so a moved node needs no refresh.
  return BoundsMath::Transform(filter->sharedMesh->bounds(), node()->localToWorldMatrix());
}

}  // namespace engine
