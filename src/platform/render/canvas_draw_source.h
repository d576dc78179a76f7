// What the interface library gives the renderer: the triangles of its canvases, for each
// camera that shows them and for the screen overlay, and which particle systems it draws
// itself. The render system finds it among the engine's systems, so the renderer knows
// nothing of canvases.
#pragma once

#include <vector>

#include "platform/render/vertex_batch.h"

namespace engine {

class Camera;
class ParticleSystem;

class CanvasDrawSource {
 public:
  virtual ~CanvasDrawSource() = default;
  // World-space canvases this camera sees and the canvases drawn by this camera, in world
  // coordinates, in drawing order.
  virtual void CollectCameraUi(const Camera& camera, std::vector<VertexBatch>& out) = 0;
  // Screen overlay canvases, in pixels of a width x height screen.
  virtual void CollectOverlayUi(int width, int height, std::vector<VertexBatch>& out) = 0;
  // True for a particle system the interface draws among its own elements (one under a
  // screen overlay canvas): cameras leave it out.
  virtual bool DrawsParticleSystem(const ParticleSystem& /*system*/) const { return false; }
};

}  // namespace engine
