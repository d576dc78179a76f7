/*
 * Gives each target an id from a running counter, and hands that id back to the backend on
 * destruction so its storage can go.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

#include "platform/render/render_system.h"

namespace engine {

namespace {
std::uint64_t NextTargetId() {
  static std::uint64_t next = 1;
  return next++;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      depthBits_(std::max(0, depthBits)),
      id_(NextTargetId()) {}

RenderTexture::~RenderTexture() {
  // With no current render system there is no backend to tell.
  if (RenderSystem* rs = RenderSystem::Current()) rs->backend().ReleaseTarget(id_);
}

}  // namespace engine
