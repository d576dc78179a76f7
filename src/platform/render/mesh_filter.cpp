/*
 * Exposes the mesh field to scene files and copies a shared mesh before handing it out.
 */
#include "platform/render/mesh_filter.h"

namespace engine {

ENGINE_REGISTER(MeshFilter, Component) { type.Field("mesh", &MeshFilter::sharedMesh); }

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!sharedMesh) return nullptr;
  // Mesh ids start at 1, so the initial 0 matches none.
  if (sharedMesh->id() != ownMesh_) {
    sharedMesh = std::make_shared<Mesh>(*sharedMesh);
    ownMesh_ = sharedMesh->id();
  }
  return sharedMesh;
}

}  // namespace engine
