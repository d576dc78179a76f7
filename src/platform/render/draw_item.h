// One thing a camera draws with a material: a mesh (or one submesh) with its world matrix.
// Sprites are quads with the sprite's texture and rectangle in place of the material's.
#pragma once

#include <memory>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace engine {

struct DrawItem {
  // Kept alive for the frame, whatever the scene does meanwhile.
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<const Material> material;
  int subMesh = 0;
  Matrix4 model{1};
  // When set, drawn instead of the material's _MainTex, through uvRect (u0, v0, u1, v1).
  Ref<Texture> mainTexture;
  bool overrideMainTexture = false;
  Vector4 uvRect{0, 0, 1, 1};
  Color tint = Color::White();  // multiplies the material's colour (sprite colours)
  bool castShadows = true;
  bool receiveShadows = true;
  int queue = 2000;
  int sortingOrder = 0;
  float viewDepth = 0;  // distance along the camera's forward axis, for sorting
};

}  // namespace engine
