/*
 * ShareScore plays the shutter sound and starts a coroutine that cuts the menu away, captures the
 * screen, brings the menu back and opens the share screen. Awake stores the component in a shared
 * reference, so the last one to awake is what instance() returns.
 */
#include "screens/share_controller.h"

#include "content/audio_manager.h"
#include "platform/core/log.h"
#include "screens/gui_menu.h"
#include "screens/guis.h"
#include "screens/screenshot_grabber.h"

ENGINE_REGISTER(ShareController, engine::Component) {
  ENGINE_FIELD(guiMenu);
  ENGINE_METHOD(ShareScore);
}

namespace {
engine::Ref<ShareController>& Instance() {
  static engine::Ref<ShareController> instance;
  return instance;
}
}  // namespace

ShareController* ShareController::instance() { return Instance().get(); }

void ShareController::Awake() { Instance() = this; }

std::string ShareController::GrabScreenshot(const std::string& fileName, engine::Camera* camera) {
  return ScreenshotGrabber::Grab(fileName, camera, kJpegQuality);
}

void ShareController::ShareScore() {
  if (AudioManager* audio = AudioManager::instance()) audio->Play("shutter", 0, false, 1, 1);
  StartCoroutine(ShareScoreCor());
}

engine::Routine ShareController::ShareScoreCor() {
  GUIs* guis = GUIs::instance();
  if (guis) guis->SetActiveGUI("Menu", false, Transition::Cut, 1);
  // The capture waits for the end of the frame in which the menu was hidden.
  co_await engine::EndOfFrame{};
  const std::string path = GrabScreenshot("ScreenShot", ScreenshotGrabber::SceneCamera());
  // The menu returns and the share screen opens even when the capture gave an empty path; the path
  // is just logged.
  if (guis) guis->SetActiveGUI("Menu", true, Transition::Cut, 1);
  engine::Debug::Log(path);
  if (guis) guis->SetActiveGUI("Share", true, Transition::Cut, 1);
  co_await engine::NextFrame{};
}
