// The game's screenshot: the scene camera and the interface camera drawn one after the
// other into an off-screen target of the screen's size, the interface laid over the scene
// by its own alpha, written as a JPEG file to the persistent data folder. What is hidden
// (the menu, the share screen) is up to the caller; the cameras are drawn on demand, not
// by the frame loop.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Camera;
class Texture;
}  // namespace engine

class Tessaro;

class ScreenshotGrabber {
 public:
  // The scene's controller, also while its node is inactive; none without one.
  static Tessaro* Controller();
  // The controller's board camera when its node is active, else its menu camera.
  static engine::Camera* SceneCamera();
  // The controller's interface camera, or none.
  static engine::Camera* InterfaceCamera();

  // Scene then interface, width x height pixels, composed; opaque RGB. With no interface
  // camera the scene alone; null when the target cannot be read back.
  static std::unique_ptr<engine::Texture> Compose(const engine::Camera& scene,
                                                  const engine::Camera* interface, int width,
                                                  int height);
  // a = b x b.alpha + a x (1 - b.alpha) per pixel, channels as 0..1; a stays opaque.
  static void LayOver(engine::Texture& a, const engine::Texture& b);

  // <persistent data>/<fileName>.jpg at `quality` (0..100) of the screen with `camera`
  // (none: the controller's board camera) and the interface camera over it. Logs
  // "Took screenshot to: <path>" and returns the path; empty when nothing was written.
  static std::string Grab(const std::string& fileName, engine::Camera* camera, int quality);
  static std::string Grab(const std::string& fileName, engine::Camera* camera,
                          engine::Camera* interface, int quality);
};
