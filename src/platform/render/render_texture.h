// An off-screen target a camera can be drawn into and read back from: a colour buffer of
// width x height pixels (RGBA, 8 bits per channel) and, with depthBits > 0, a depth buffer.
// The backend makes its storage on first use and frees it when the target is destroyed.
#pragma once

#include <cstdint>

namespace engine {

class RenderTexture {
 public:
  RenderTexture(int width, int height, int depthBits = 24);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depthBits_; }
  std::uint64_t id() const { return id_; }

 private:
  int width_;
  int height_;
  int depthBits_;
  std::uint64_t id_;
};

}  // namespace engine
