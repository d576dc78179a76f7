#include "board/kostka_mesh.h"

#include <cmath>

std::shared_ptr<engine::Mesh> CreateKostkaMesh() {
  std::shared_ptr<engine::Mesh> mesh = engine::Mesh::CreateCube(0.1f);
  mesh->name = "Kostka";
  for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
    if (std::abs(mesh->normals[i].x + 1) > 1e-4f) continue;
    // The plain cube runs u towards -z and v up the left face; here u runs up (+y) and v
    // towards +z, a quarter turn of the picture on that face.
    const engine::Vector2 uv = mesh->uv[i];
    mesh->uv[i] = {uv.y, 1 - uv.x};
    mesh->tangents[i] = {0, 1, 0, mesh->tangents[i].w};
  }
  mesh->MarkChanged();
  return mesh;
}
