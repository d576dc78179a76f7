// The render step of the frame: every enabled camera by depth (each clears to its
// background colour and draws what its culling mask and frustum let through, with the
// canvases it shows), then the screen overlay canvases; at the end of the frame the debug
// boxes drawn in OnGUI, then the picture goes to the screen. Cameras can also be drawn on
// demand into a RenderTexture and read back.
//
// All the work of deciding what to draw happens here, so the OpenGL and the null backends
// draw the same lists; the null backend is what headless runs and most tests use.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/render/camera_pass.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_texture.h"
#include "platform/render/vertex_batch.h"

namespace engine {

class Camera;
class Light;
class Material;
class ParticleSystem;
class Renderer;
class Texture;

class RenderSystem : public EngineSystem {
 public:
  // Without a backend: the null backend.
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderSystem() override;

  // The render system of the current engine, or null.
  static RenderSystem* Current();
  // Adds a render system to the engine, or gives the existing one this backend.
  static RenderSystem& Install(Engine& engine, std::unique_ptr<RenderBackend> backend = nullptr);

  // After the other systems, so tweens and physics have moved everything.
  int Priority() const override { return 900; }
  void Render() override;
  void EndOfFrame() override;

  RenderBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<RenderBackend> backend);

  // Draws one camera now into `target` (null: the screen), with the canvases it shows.
  void RenderCamera(const Camera& camera, const RenderTexture* target);
  // Draws the screen-overlay canvases now into `target` (null: the screen), laid out for
  // the target's size, over what it holds.
  void RenderOverlayUi(const RenderTexture* target);
  // Reads a target (null: the screen) back as a texture, bottom row first; without
  // alpha every pixel is opaque. Null when the backend cannot read it.
  std::unique_ptr<Texture> ReadPixels(const RenderTexture* target, bool withAlpha);
  std::unique_ptr<Texture> ReadPixels(const RenderTexture* target, int x, int y, int width,
                                      int height, bool withAlpha);

  // Triangles in screen pixels drawn over this frame at its end (OnGUI's boxes).
  void QueueOverlay(VertexBatch batch);
  // Keeps a copy of the screen at the end of this frame, before it is shown.
  void RequestCapture() { captureRequested_ = true; }
  std::unique_ptr<Texture> TakeCapture() { return std::move(capture_); }

  // What `camera` would draw into a target of this size (the screen when toScreen).
  CameraPass BuildPass(const Camera& camera, int targetWidth, int targetHeight, bool toScreen);

  // An empty batch for a particle system's squares: its material's texture (else the soft
  // dot) and blend; `tint` is the colour its material lays on every particle.
  VertexBatch ParticleBatch(const ParticleSystem& system, Color& tint);

  // Defaults for sprites and particles without a material of their own.
  const std::shared_ptr<Material>& spriteMaterial();
  const std::shared_ptr<Material>& particleMaterial();
  Texture* particleTexture();

 private:
  struct SceneContents {
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particleSystems;
  };
  SceneContents Gather() const;
  CameraPass BuildPass(const Camera& camera, int targetWidth, int targetHeight, bool toScreen,
                       const SceneContents& scene);

  std::unique_ptr<RenderBackend> backend_;
  std::vector<VertexBatch> overlays_;
  bool captureRequested_ = false;
  std::unique_ptr<Texture> capture_;
  std::shared_ptr<Material> spriteMaterial_;
  std::shared_ptr<Material> particleMaterial_;
  std::unique_ptr<Texture> particleTexture_;
};

}  // namespace engine
