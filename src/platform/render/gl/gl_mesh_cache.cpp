/*
 * Keeps GPU copies of meshes under the mesh's id, so the data is sent again only when the version
 * changes. Get is the way in: it calls Upload when the entry has no vertex array yet or holds
 * another version. Sweep and the destructor give buffers back through Free, so the GL context must
 * still be current for both.
 */
#include "platform/render/gl/gl_mesh_cache.h"

#include <vector>

namespace engine {

namespace {
// Interleaved per vertex: position (3), normal (3), texture coordinate (2), tangent (4).
constexpr int kFloatsPerVertex = 12;
}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [id, e] : entries_) Free(e);
}

void GlMeshCache::Free(Entry& e) {
  if (e.vao) glDeleteVertexArrays(1, &e.vao);
  if (e.vbo) glDeleteBuffers(1, &e.vbo);
  // GL may hand a deleted name to a new object, so the shared state has to hear of both.
  state_.DeletedVertexArray(e.vao);
  state_.DeletedArrayBuffer(e.vbo);
  if (e.ebo) glDeleteBuffers(1, &e.ebo);
  e.vao = e.vbo = e.ebo = 0;
}

void GlMeshCache::Upload(Entry& e, const Mesh& mesh) {
  const std::size_t n = mesh.vertices.size();
  std::vector<float> data(n * kFloatsPerVertex, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &data[i * kFloatsPerVertex];
    const Vector3& p = mesh.vertices[i];
    // Vertices past the end of a shorter normal, texture coordinate or tangent list get these
    // defaults.
    const Vector3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
    const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0, 0);
    const Vector4 t = i < mesh.tangents.size() ? mesh.tangents[i] : Vector4(1, 0, 0, 1);
    const float values[kFloatsPerVertex] = {p.x,  p.y,  p.z, nrm.x, nrm.y, nrm.z,
                                            uv.x, uv.y, t.x, t.y,   t.z,   t.w};
    std::copy(values, values + kFloatsPerVertex, v);
  }
  if (!e.vao) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ebo);
  }
  state_.BindVertexArray(e.vao);
  state_.BindArrayBuffer(e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The vertex array records the index buffer, so it has to be bound before this line.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint32_t)),
               mesh.triangles.data(), GL_STATIC_DRAW);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  const int sizes[4] = {3, 3, 2, 4};
  // Offsets run 0, 3, 6, 8 floats, which is 0, 12, 24 and 32 bytes in a stride of 48.
  std::size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[a]);
  }
  e.version = mesh.version();
}

const GlMeshCache::Entry& GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  Entry& e = entries_[mesh->id()];
  if (!e.vao || e.version != mesh->version()) {
    // A weak pointer: the cache does not keep the mesh alive, and Sweep sees when it is gone.
    e.mesh = mesh;
    Upload(e, *mesh);
  }
  return e;
}

void GlMeshCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
