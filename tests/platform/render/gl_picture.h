// Opens the OpenGL backend for picture tests: through SDL's off-screen driver when there is
// no display (no X server needed), else the display (Xvfb in CI), falling back to the
// off-screen driver. Tests skip with the reason when no context can be made.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/texture.h"

namespace test {

inline std::unique_ptr<engine::GlRenderBackend> OpenPictureBackend(int width, int height,
                                                                   std::string& error) {
  engine::WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.resizable = false;
  o.vsync = false;
  o.consumeEvents = true;
  const char* display = std::getenv("DISPLAY");
  o.videoDriver = display && *display ? "" : "offscreen";
  return engine::GlRenderBackend::Create(o, error);
}

// The average colour of the pixels in a square of `radius` around (x, y), 0..1.
inline engine::Color AverageColor(const engine::Texture& t, int x, int y, int radius = 2) {
  float r = 0, g = 0, b = 0;
  int n = 0;
  for (int yy = y - radius; yy <= y + radius; ++yy) {
    for (int xx = x - radius; xx <= x + radius; ++xx) {
      if (xx < 0 || yy < 0 || xx >= t.width() || yy >= t.height()) continue;
      auto p = t.GetPixel(xx, yy);
      r += p[0] / 255.0f;
      g += p[1] / 255.0f;
      b += p[2] / 255.0f;
      ++n;
    }
  }
  return n ? engine::Color(r / n, g / n, b / n) : engine::Color();
}

inline float Brightness(const engine::Color& c) { return (c.r + c.g + c.b) / 3.0f; }

}  // namespace test
