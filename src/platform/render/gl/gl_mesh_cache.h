// The GPU copies of meshes: one vertex array per mesh, refreshed when the mesh's version
// changes and freed once the mesh itself is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_state.h"
#include "platform/render/mesh.h"

namespace engine {

class GlMeshCache {
 public:
  struct Entry {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::uint64_t version = 0;
    std::weak_ptr<const Mesh> mesh;
  };

  // Uploads bind through `state`.
  explicit GlMeshCache(GlState& state) : state_(state) {}
  ~GlMeshCache();
  // The vertex array of `mesh` (uploaded now if it is new or changed).
  const Entry& Get(const std::shared_ptr<const Mesh>& mesh);
  // Frees the copies of meshes that no longer exist.
  void Sweep();

 private:
  void Upload(Entry& e, const Mesh& mesh);
  void Free(Entry& e);
  GlState& state_;
  std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace engine
