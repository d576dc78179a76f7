/*
 * Builds the stock shapes, derives bounds, normals and tangents from a mesh's arrays, and keeps
 * the table of named meshes that scene files refer to. The shape builders fill the arrays and
 * finish with MarkChanged, which refreshes the bounds and raises the version. RecalculateTangents
 * reads the normals, so they must be in place before it runs. The table gets the stock shapes on
 * first lookup and hands out shared pointers, so a change to a mesh found by name shows wherever
 * it is used.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <map>

#include "platform/core/log.h"

namespace engine {

namespace {

// Cross(up, right) must equal the normal, because AddQuad winds its triangles by right and up and
// takes the normal as given.
struct Face {
  Vector3 normal, right, up;  // right and up as seen from outside the face
};

// Built on the first call, so it is ready even for code that runs during static initialization.
std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& Library() {
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> library;
  return library;
}

// Right and up are half edges: the corners lie at centre ± right ± up, so a face of size 1 passes
// vectors of length 0.5.
void AddQuad(Mesh& m, const Vector3& centre, const Vector3& right, const Vector3& up,
             const Vector3& normal, Vector2 uv0, Vector2 uv1) {
  // Taken before the push, so the new indices count from the vertices already in the mesh.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  const Vector3 corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                              centre - right + up};
  const Vector2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  // The bitangent sign makes cross(normal, tangent) * w point along +v.
  float w = glm::dot(glm::cross(normal, glm::normalize(right)), up) >= 0 ? 1.0f : -1.0f;
  for (int i = 0; i < 4; ++i) {
    m.vertices.push_back(corners[i]);
    m.normals.push_back(normal);
    m.uv.push_back(uvs[i]);
    m.tangents.push_back(Vector4(glm::normalize(right), w));
  }
  // Counter-clockwise as seen from outside.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
}

// Ids start at 1, which leaves 0 free to mean no mesh, as in MeshFilter's ownMesh_.
std::uint64_t NextMeshId() {
  static std::uint64_t next = 1;
  return next++;
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      uv(o.uv),
      tangents(o.tangents),
      triangles(o.triangles),
      subMeshes(o.subMeshes),
      bounds_(o.bounds_),
      id_(NextMeshId()) {}

// Keeps this mesh's id and raises its own version instead of taking the other's, so a cache keyed
// by id can tell that the contents changed.
Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  vertices = o.vertices;
  normals = o.normals;
  uv = o.uv;
  tangents = o.tangents;
  triangles = o.triangles;
  subMeshes = o.subMeshes;
  MarkChanged();
  return *this;
}

Mesh::SubMesh Mesh::GetSubMesh(int index) const {
  // Computed on each call, so the single range follows triangles as it grows or shrinks.
  if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(triangles.size())};
  // With two ranges, index 5 gives range 1 and index -1 gives range 0.
  index = std::clamp(index, 0, static_cast<int>(subMeshes.size()) - 1);
  return subMeshes[static_cast<std::size_t>(index)];
}

void Mesh::MarkChanged() {
  ++version_;
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  // Bounds takes centre and full size: corners at -0.5 and 0.5 give centre 0 and size 1.
  bounds_ = Bounds((lo + hi) * 0.5f, hi - lo);
}

// Replaces any normals already there. Indices must be below vertices.size(). Faces that share a
// vertex are smoothed together, while the cube stays flat because its faces share none.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0));
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Vector3& a = vertices[triangles[t]];
    const Vector3& b = vertices[triangles[t + 1]];
    const Vector3& c = vertices[triangles[t + 2]];
    // Counter-clockwise seen from outside in a left-handed world: (c - a) x (b - a) points out.
    Vector3 n = glm::cross(c - a, b - a);
    // The cross product is added unnormalized: its length is twice the triangle's area, so larger
    // triangles weigh more.
    for (int k = 0; k < 3; ++k) normals[triangles[t + k]] += n;
  }
  for (Vector3& n : normals) {
    float len = glm::length(n);
    // Vertices that no triangle uses, or whose normals cancel out, have no direction to normalize
    // and get +y.
    n = len > 0 ? n / len : Vector3(0, 1, 0);
  }
  MarkChanged();
}

// Solves each triangle's edges for the directions in which u and v grow, sums them per vertex and
// makes the result perpendicular to the normal. Without one uv and one normal per vertex it
// returns with the tangents unchanged.
void Mesh::RecalculateTangents() {
  if (uv.size() != vertices.size() || normals.size() != vertices.size()) return;
  std::vector<Vector3> tan(vertices.size(), Vector3(0)), bit(vertices.size(), Vector3(0));
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    std::uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
    Vector3 e1 = vertices[i1] - vertices[i0], e2 = vertices[i2] - vertices[i0];
    Vector2 d1 = uv[i1] - uv[i0], d2 = uv[i2] - uv[i0];
    float det = d1.x * d2.y - d2.x * d1.y;
    // Texture coordinates that fall on a line or a point give no direction, and dividing by det
    // would blow up.
    if (std::abs(det) < 1e-12f) continue;
    float r = 1.0f / det;
    // With e1 = (2, 0, 0), e2 = (0, 2, 0), d1 = (1, 0) and d2 = (0, 1), det is 1, sdir (2, 0, 0)
    // and tdir (0, 2, 0).
    Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
    Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
    for (std::uint32_t i : {i0, i1, i2}) {
      tan[i] += sdir;
      bit[i] += tdir;
    }
  }
  tangents.resize(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vector3& n = normals[i];
    // Removes the part along the normal, since averaging over several triangles can tilt the sum
    // out of the surface.
    Vector3 t = tan[i] - n * glm::dot(n, tan[i]);
    float len = glm::length(t);
    t = len > 1e-9f ? t / len : Vector3(1, 0, 0);
    float w = glm::dot(glm::cross(n, t), bit[i]) >= 0 ? 1.0f : -1.0f;
    tangents[i] = Vector4(t, w);
  }
  MarkChanged();
}

std::shared_ptr<Mesh> Mesh::CreateCube(float size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cube";
  const float h = size * 0.5f;
  const Face faces[6] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front, towards a camera at -z
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top: reads upright from a camera in front
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
  };
  // Each face gets four vertices of its own, 24 in all, because normals and uv differ between
  // faces that meet at a corner.
  for (const Face& f : faces)
    AddQuad(*m, f.normal * h, f.right * h, f.up * h, f.normal, {0, 0}, {1, 1});
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::CreateQuad(float size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  const float h = size * 0.5f;
  AddQuad(*m, {0, 0, 0}, {h, 0, 0}, {0, h, 0}, {0, 0, -1}, {0, 0}, {1, 1});
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float size, int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  // At least one segment, or the divisions for u and v would be by zero.
  segments = std::max(1, segments);
  const int n = segments + 1;
  for (int iz = 0; iz < n; ++iz) {
    for (int ix = 0; ix < n; ++ix) {
      float u = static_cast<float>(ix) / segments, v = static_cast<float>(iz) / segments;
      m->vertices.push_back({(u - 0.5f) * size, 0, (v - 0.5f) * size});
      m->normals.push_back({0, 1, 0});
      m->uv.push_back({u, v});
      m->tangents.push_back({1, 0, 0, 1});
    }
  }
  for (int iz = 0; iz < segments; ++iz) {
    for (int ix = 0; ix < segments; ++ix) {
      // Vertices run row by row, n to a row. With 10 segments n is 11, so cell ix = 2, iz = 1 has
      // corners 13, 14, 25 and 24.
      auto i0 = static_cast<std::uint32_t>(iz * n + ix);
      std::uint32_t i1 = i0 + 1, i2 = i0 + static_cast<std::uint32_t>(n) + 1,
                    i3 = i0 + static_cast<std::uint32_t>(n);
      // Counter-clockwise seen from above (+y), with +x right and +z up.
      for (std::uint32_t i : {i0, i1, i2, i0, i2, i3}) m->triangles.push_back(i);
    }
  }
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::Find(std::string_view name) {
  auto& lib = Library();
  if (lib.empty()) {
    lib["Cube"] = CreateCube();
    lib["Quad"] = CreateQuad();
    lib["Plane"] = CreatePlane();
  }
  auto it = lib.find(name);
  return it == lib.end() ? nullptr : it->second;
}

void Mesh::Register(std::string name, std::shared_ptr<Mesh> mesh) {
  // Find adds the built-ins only while the table is empty, so registering first would leave them
  // out for good. A name already in use is replaced, and holders of the old mesh keep it.
  Find("");  // the built-ins first
  Library()[std::move(name)] = std::move(mesh);
}

void FieldCodec<std::shared_ptr<Mesh>>::Load(const nlohmann::json& j, std::shared_ptr<Mesh>& v,
                                             LoadContext&) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) codec_detail::WrongType(j, "a mesh name");
  v = Mesh::Find(j.get<std::string>());
  if (!v) throw LoadError("no mesh named '" + j.get<std::string>() + "'");
}

nlohmann::json FieldCodec<std::shared_ptr<Mesh>>::Dump(const std::shared_ptr<Mesh>& v,
                                                       DumpContext&) {
  // Writes the mesh's own name, so Load finds it again only if it is registered under that same
  // name.
  if (!v) return nullptr;
  return v->name;
}

}  // namespace engine
