// Gives a node its mesh; the node's MeshRenderer draws it.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
  ENGINE_COMPONENT(MeshFilter)

 public:
  std::shared_ptr<Mesh> sharedMesh;

  // This filter's own copy of the mesh (made on first use), for changes that stay here.
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }

 private:
  std::uint64_t ownMesh_ = 0;
};

}  // namespace engine
