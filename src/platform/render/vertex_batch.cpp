/*
 * Appends a quad to the vertex list as two triangles, repeating the corners they share because the
 * list has no indices.
 */
#include "platform/render/vertex_batch.h"

namespace engine {

void VertexBatch::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          const Vector4& uv, const Color& color) {
  // The rectangle's corner (x, y) goes to a and the opposite one (z, w) to c.
  const BatchVertex v0{a, {uv.x, uv.y}, color}, v1{b, {uv.z, uv.y}, color},
      v2{c, {uv.z, uv.w}, color}, v3{d, {uv.x, uv.w}, color};
  vertices.insert(vertices.end(), {v0, v1, v2, v0, v2, v3});
}

}  // namespace engine
