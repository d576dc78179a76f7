/*
 * Stands in for a drawing backend: it records the passes and overlay batches of a frame, counts
 * what they hold and keeps an RGBA picture per target. DrawPass only queues a clear rectangle;
 * ReadPixels paints the queue and copies out the region asked for. BeginFrame drops the recorded
 * passes and overlays but leaves the pictures, which stay until ReleaseTarget.
 */
#include "platform/render/null_render_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/render/screen.h"

namespace engine {

namespace {
std::uint8_t Byte(float v) {
  // Rounds to nearest: 0.5 becomes 127.5 and then 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

void NullRenderBackend::BeginFrame() {
  passes_.clear();
  overlays_.clear();
}

NullRenderBackend::Picture& NullRenderBackend::PictureOf(const RenderTexture* target) {
  const int w = target ? target->width() : Screen::width();
  const int h = target ? target->height() : Screen::height();
  Picture& p = pictures_[target ? target->id() : 0];
  // A new entry starts at 0 x 0, so this check also allocates it on first use, filled with zero
  // bytes.
  if (p.width != w || p.height != h) {
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  }
  return p;
}

void NullRenderBackend::DrawPass(const CameraPass& pass, const RenderTexture* target) {
  Picture& p = PictureOf(target);
  // Other clear flags leave the picture as it was. A skybox counts as a clear to the background
  // colour, as no sky is drawn.
  if (pass.clearFlags == CameraClearFlags::SolidColor ||
      pass.clearFlags == CameraClearFlags::Skybox) {
    const int x0 = std::clamp(static_cast<int>(std::lround(pass.viewport.x)), 0, p.width);
    const int y0 = std::clamp(static_cast<int>(std::lround(pass.viewport.y)), 0, p.height);
    // The far edge is rounded, not the width, so neighbouring viewports meet: one ending at 100.5
    // and one starting there both use 101.
    const int x1 =
        std::clamp(static_cast<int>(std::lround(pass.viewport.x + pass.viewport.z)), 0, p.width);
    const int y1 =
        std::clamp(static_cast<int>(std::lround(pass.viewport.y + pass.viewport.w)), 0, p.height);
    Clear c{x0,
            y0,
            x1,
            y1,
            {Byte(pass.background.r), Byte(pass.background.g), Byte(pass.background.b),
             Byte(pass.background.a)}};
    // A clear of the whole picture hides every clear before it.
    if (x0 == 0 && y0 == 0 && x1 == p.width && y1 == p.height) p.pending.clear();
    // Queue order matters, since the later rectangle wins where two overlap.
    p.pending.push_back(c);
  }
  ++stats_.passes;
  stats_.drawItems += static_cast<int>(pass.opaque.size() + pass.transparent.size());
  stats_.shadowCasters += pass.shadow.enabled ? static_cast<int>(pass.shadowCasters.size()) : 0;
  for (const auto& b : pass.particles)
    stats_.particleQuads += static_cast<int>(b.vertices.size() / 6);
  for (const auto& b : pass.ui) stats_.uiTriangles += static_cast<int>(b.vertices.size() / 3);
  passes_.push_back(pass);
}

void NullRenderBackend::DrawOverlay(const std::vector<VertexBatch>& batches,
                                    const RenderTexture* target) {
  // Makes sure the target has a picture of the right size, though overlays leave its pixels alone.
  PictureOf(target);
  for (const auto& b : batches) {
    stats_.overlayTriangles += static_cast<int>(b.vertices.size() / 3);
    overlays_.push_back(b);
  }
}

void NullRenderBackend::Paint(Picture& p) {
  for (const Clear& c : p.pending) {
    if (c.x1 <= c.x0) continue;
    // One row is filled and then copied to each line. In a picture 100 wide, y = 2 and x0 = 10
    // start at byte (200 + 10) * 4 = 840.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(c.x1 - c.x0) * 4);
    for (std::size_t i = 0; i < row.size(); i += 4)
      std::copy(c.rgba, c.rgba + 4, row.begin() + static_cast<std::ptrdiff_t>(i));
    for (int y = c.y0; y < c.y1; ++y)
      std::copy(row.begin(), row.end(),
                p.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * p.width + c.x0) * 4);
  }
  p.pending.clear();
}

bool NullRenderBackend::ReadPixels(const RenderTexture* target, int x, int y, int width, int height,
                                   std::vector<std::uint8_t>& rgba) {
  Picture& p = PictureOf(target);
  Paint(p);
  // A region that is empty or reaches outside the picture fails as a whole and leaves rgba
  // untouched.
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > p.width || y + height > p.height)
    return false;
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int row = 0; row < height; ++row)
    std::copy_n(p.rgba.begin() + (static_cast<std::ptrdiff_t>(y + row) * p.width + x) * 4,
                width * 4, rgba.begin() + static_cast<std::ptrdiff_t>(row) * width * 4);
  return true;
}

void NullRenderBackend::Present() { ++stats_.presents; }

// A target used again after this starts with a new picture.
void NullRenderBackend::ReleaseTarget(std::uint64_t targetId) { pictures_.erase(targetId); }

}  // namespace engine
