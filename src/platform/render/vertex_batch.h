// Triangles with a position, texture coordinate and colour per vertex, all with one
// texture: what interface canvases, debug boxes and particle billboards draw as.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace engine {

struct BatchVertex {
  Vector3 position{0, 0, 0};
  Vector2 uv{0, 0};
  Color color = Color::White();
};

struct VertexBatch {
  Ref<Texture> texture;  // none: plain white
  BlendMode blend = BlendMode::Alpha;
  bool depthTest = false;
  std::vector<BatchVertex> vertices;  // three per triangle

  // Two triangles for the quad a-b-c-d (counter-clockwise from the bottom left).
  void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
               const Vector4& uv, const Color& color);
};

}  // namespace engine
