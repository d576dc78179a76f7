// A triangle mesh: positions, normals, texture coordinates and tangents per vertex, and
// triangles as index triples. The built-in shapes are the cube (one texture per face, each
// face upright as seen from outside: the side faces with +y up, the top with +z up), the
// quad (1 x 1 in the x-y plane, facing -z) and the plane (10 x 10 in the x-z plane, facing +y,
// texture u along +x and v along +z). Units: world units before the node's scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/field_codec.h"
#include "platform/core/math.h"

namespace engine {

class Mesh {
 public:
  Mesh();
  // A copy is a new mesh with its own id.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  // Unique per mesh object, for the GPU caches of the backends.
  std::uint64_t id() const { return id_; }

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Vector4> tangents;  // xyz along +u, w: the sign of the bitangent (along +v)
  std::vector<std::uint32_t> triangles;
  // Ranges of `triangles` (in indices) drawn with material slot i; none: one range of all.
  // Material slots past the last range draw the last range again.
  struct SubMesh {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
  };
  std::vector<SubMesh> subMeshes;
  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int index) const;

  // Call after changing the arrays: recomputes the bounds and tells the GPU copy to refresh.
  void MarkChanged();
  std::uint64_t version() const { return version_; }
  const Bounds& bounds() const { return bounds_; }
  std::size_t vertexCount() const { return vertices.size(); }
  // Fills normals from the triangles (smooth) when they are missing, and tangents from the
  // texture coordinates.
  void RecalculateNormals();
  void RecalculateTangents();

  static std::shared_ptr<Mesh> CreateCube(float size = 1);
  static std::shared_ptr<Mesh> CreateQuad(float size = 1);
  static std::shared_ptr<Mesh> CreatePlane(float size = 10, int segments = 10);

  // Meshes by name: "Cube", "Quad" and "Plane" are built in; content may add more.
  static std::shared_ptr<Mesh> Find(std::string_view name);
  static void Register(std::string name, std::shared_ptr<Mesh> mesh);

 private:
  Bounds bounds_;
  std::uint64_t version_ = 0;
  std::uint64_t id_;
};

// Scene files name a mesh ("Cube"); null for none.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  static void Load(const nlohmann::json& j, std::shared_ptr<Mesh>& v, LoadContext& ctx);
  static nlohmann::json Dump(const std::shared_ptr<Mesh>& v, DumpContext& ctx);
  static void Remap(std::shared_ptr<Mesh>&, const RemapTable&) {}
};

}  // namespace engine
