/*
 * Each picture runs one path: Grab settles the file path, the screen size and the camera, Compose
 * renders and reads back the layers, LayOver blends them on the CPU, and Grab encodes and writes
 * the result. The camera getters go through Controller, so what gets drawn depends on the state of
 * the Tessaro object at the time of the call. Nothing is kept between calls, and failures come
 * back as null or an empty path.
 */
#include "screens/screenshot_grabber.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/image_encoding.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/store/paths.h"

Tessaro* ScreenshotGrabber::Controller() {
  // The registered instance is the quick way; the search through the engine's objects runs only
  // when there is none yet.
  if (Tessaro* t = Tessaro::instance()) return t;
  engine::Engine* e = engine::Engine::TryGet();
  return e ? e->FindObjectOfType<Tessaro>(true) : nullptr;
}

engine::Camera* ScreenshotGrabber::SceneCamera() {
  Tessaro* t = Controller();
  if (!t) return engine::Camera::main();
  // The node's state in the hierarchy decides, so a board camera under an inactive parent also
  // gives way to the menu camera.
  if (t->cameraPlansza && t->cameraPlansza->node()->activeInHierarchy())
    return t->cameraPlansza.get();
  return t->cameraMenu.get();
}

engine::Camera* ScreenshotGrabber::InterfaceCamera() {
  Tessaro* t = Controller();
  return t ? t->cameraUI.get() : nullptr;
}

void ScreenshotGrabber::LayOver(engine::Texture& a, const engine::Texture& b) {
  // Both pixel buffers are walked with one index, so layers of different sizes are not blended and
  // a stays as it was.
  if (a.width() != b.width() || a.height() != b.height()) return;
  std::vector<std::uint8_t> out = a.pixels();
  const std::vector<std::uint8_t>& over = b.pixels();
  for (std::size_t i = 0; i < out.size(); i += 4) {
    // Four bytes make a pixel, alpha last. A channel of 200 at alpha 128 over 100 gives about
    // 0.394 + 0.195 = 0.589, stored as 150.
    const float alpha = over[i + 3] / 255.0f;
    for (std::size_t c = 0; c < 3; ++c) {
      const float v = over[i + c] / 255.0f * alpha + out[i + c] / 255.0f * (1 - alpha);
      out[i + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    out[i + 3] = 255;
  }
  a.SetPixels(std::move(out));
}

std::unique_ptr<engine::Texture> ScreenshotGrabber::Compose(const engine::Camera& scene,
                                                            const engine::Camera* interface,
                                                            int width, int height) {
  engine::RenderSystem* rs = engine::RenderSystem::Current();
  if (!rs) return nullptr;
  // 24-bit depth, as the scene needs; freed when it goes out of scope.
  engine::RenderTexture target(width, height, 24);
  rs->RenderCamera(scene, &target);
  // The scene must be read back before the interface is drawn, because both passes use the same
  // target.
  std::unique_ptr<engine::Texture> a = rs->ReadPixels(&target, false);
  if (!a) return nullptr;
  if (interface) {
    rs->RenderCamera(*interface, &target);
    // The interface's screen-overlay canvases belong to the interface layer too.
    rs->RenderOverlayUi(&target);
    // If this read-back fails, the scene alone is still returned.
    if (std::unique_ptr<engine::Texture> b = rs->ReadPixels(&target, true)) LayOver(*a, *b);
  }
  a->name = "ScreenShot";
  return a;
}

std::string ScreenshotGrabber::Grab(const std::string& fileName, engine::Camera* camera,
                                    int quality) {
  return Grab(fileName, camera, InterfaceCamera(), quality);
}

std::string ScreenshotGrabber::Grab(const std::string& fileName, engine::Camera* camera,
                                    engine::Camera* interface, int quality) {
  const std::filesystem::path path = engine::Paths::PersistentDataPath() / (fileName + ".jpg");
  const int w = engine::Screen::width(), h = engine::Screen::height();
  // This fallback takes the board camera whether or not its node is active, unlike SceneCamera.
  if (!camera) {
    Tessaro* t = Controller();
    camera = t ? t->cameraPlansza.get() : nullptr;
  }
  if (!camera) {
    engine::Debug::LogError("Screenshot: there is no camera to take it with");
    return "";
  }
  std::unique_ptr<engine::Texture> picture = Compose(*camera, interface, w, h);
  if (!picture) return "";
  const std::vector<std::uint8_t> jpeg =
      engine::ImageEncoding::EncodeToJPG(*picture, std::clamp(quality, 1, 100));
  std::error_code ec;
  // With an error code this call does not throw; a folder that could not be made shows up as a
  // failed write below.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::string error;
  if (jpeg.empty() || !engine::ImageEncoding::WriteFile(path, jpeg, error)) {
    engine::Debug::LogError("Screenshot: " + (error.empty() ? "nothing to encode" : error));
    return "";
  }
  engine::Debug::Log(engine::Format("Took screenshot to: {0}", path.string()));
  return path.string();
}
