// Everything one camera draws in one pass, worked out by the render system so that every
// backend draws the same thing: where (viewport), how it clears, the camera's matrices,
// the lights and the shadow map's projection, and the sorted draw lists.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/draw_item.h"
#include "platform/render/vertex_batch.h"

namespace engine {

struct CameraPass {
  struct DirectionalLight {
    Vector3 direction{0, 0, 1};  // where the light travels, world space
    Color color = Color::White();
    float intensity = 1;
  };
  struct Shadow {
    bool enabled = false;
    Matrix4 viewProjection{1};  // world -> the shadow map's clip space
    float strength = 1;
    float bias = 0.05f;  // world units
    int resolution = 2048;
  };

  Vector4 viewport{0, 0, 1, 1};  // pixels of the target: x, y, width, height
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color background = Color::Black();
  Matrix4 view{1};
  Matrix4 projection{1};
  Vector3 position{0, 0, 0};
  Color ambient{0.35f, 0.35f, 0.38f, 1};
  std::vector<DirectionalLight> lights;  // at most four; the first casts the shadows
  Shadow shadow;
  std::vector<DrawItem> opaque;       // front to back
  std::vector<DrawItem> transparent;  // back to front
  std::vector<DrawItem> shadowCasters;
  std::vector<VertexBatch> particles;  // world space, after the transparent items
  std::vector<VertexBatch> ui;         // canvases this camera shows, world space, last
};

}  // namespace engine
