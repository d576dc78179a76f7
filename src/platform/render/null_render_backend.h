// The headless backend: draws no triangles but keeps a picture per target that each pass
// clears to its camera's background colour, so read-backs, screenshots and JPEG files work
// and show the colours the scene's cameras would clear to. It also keeps the last frame's
// passes for tests that check what would have been drawn.
#pragma once

#include <map>
#include <vector>

#include "platform/render/render_backend.h"

namespace engine {

class NullRenderBackend : public RenderBackend {
 public:
  std::string_view name() const override { return "null"; }
  void BeginFrame() override;
  void DrawPass(const CameraPass& pass, const RenderTexture* target) override;
  void DrawOverlay(const std::vector<VertexBatch>& batches, const RenderTexture* target) override;
  bool ReadPixels(const RenderTexture* target, int x, int y, int width, int height,
                  std::vector<std::uint8_t>& rgba) override;
  void Present() override;
  void ReleaseTarget(std::uint64_t targetId) override;

  // Passes drawn since the frame began (on demand renders included).
  const std::vector<CameraPass>& passes() const { return passes_; }
  const std::vector<VertexBatch>& overlays() const { return overlays_; }

 private:
  // Clears are kept as rectangles and only painted when the picture is read, so headless
  // frames cost nothing per pixel.
  struct Clear {
    int x0, y0, x1, y1;
    std::uint8_t rgba[4];
  };
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<Clear> pending;
  };
  Picture& PictureOf(const RenderTexture* target);
  static void Paint(Picture& p);

  std::map<std::uint64_t, Picture> pictures_;  // 0: the screen
  std::vector<CameraPass> passes_;
  std::vector<VertexBatch> overlays_;
};

}  // namespace engine
