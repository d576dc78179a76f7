// The OpenGL backend: draws the render system's camera passes into the window (through an
// off-screen colour buffer, so the screen can always be read back), into render targets,
// and draws the shadow map of the main light first. Shaders come from resources/shaders.
#pragma once

#include <memory>
#include <string>

#include "platform/render/gl/window_options.h"
#include "platform/render/render_backend.h"

namespace engine {

class SdlGlWindow;

class GlRenderBackend : public RenderBackend {
 public:
  // Opens the window and builds the shaders; nothing, with `error` set, when either fails.
  static std::unique_ptr<GlRenderBackend> Create(const WindowOptions& options, std::string& error);
  ~GlRenderBackend() override;

  std::string_view name() const override { return "gl"; }
  bool drivesScreenSize() const override { return true; }
  int drawableWidth() const override;
  int drawableHeight() const override;

  void BeginFrame() override;
  void DrawPass(const CameraPass& pass, const RenderTexture* target) override;
  void DrawOverlay(const std::vector<VertexBatch>& batches, const RenderTexture* target) override;
  bool ReadPixels(const RenderTexture* target, int x, int y, int width, int height,
                  std::vector<std::uint8_t>& rgba) override;
  void Present() override;
  void ReleaseTarget(std::uint64_t targetId) override;

  SdlGlWindow& window();
  // Waits until the GPU has drawn everything sent so far (benchmarks time whole frames).
  void Finish();

 private:
  struct Impl;
  GlRenderBackend();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
