// What draws: the OpenGL backend (a window, or an off-screen context for tests and
// screenshots) or the null backend (headless runs). The render system works out every
// camera pass and hands it over ready to draw, so backends only execute it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/camera_pass.h"
#include "platform/render/render_stats.h"
#include "platform/render/render_texture.h"
#include "platform/render/vertex_batch.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual std::string_view name() const = 0;
  // A real window decides the screen's size; headless backends follow Screen.
  virtual bool drivesScreenSize() const { return false; }
  // The drawable's size in pixels (only asked when drivesScreenSize()).
  virtual int drawableWidth() const { return 0; }
  virtual int drawableHeight() const { return 0; }

  virtual void BeginFrame() {}
  // Draws one camera into `target` (null: the screen).
  virtual void DrawPass(const CameraPass& pass, const RenderTexture* target) = 0;
  // Triangles in pixels of the target (origin bottom-left), over what is there.
  virtual void DrawOverlay(const std::vector<VertexBatch>& batches,
                           const RenderTexture* target) = 0;
  // width x height pixels from (x, y) of the target (null: the screen), RGBA, bottom row
  // first; false when they cannot be read.
  virtual bool ReadPixels(const RenderTexture* target, int x, int y, int width, int height,
                          std::vector<std::uint8_t>& rgba) = 0;
  virtual void Present() = 0;
  virtual void ReleaseTarget(std::uint64_t /*targetId*/) {}

  const RenderStats& stats() const { return stats_; }
  void ResetFrameStats() {
    int presents = stats_.presents;
    stats_ = RenderStats();
    stats_.presents = presents;
  }

 protected:
  RenderStats stats_;
};

}  // namespace engine
