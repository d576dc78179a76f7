#include "screens/gui_share.h"

#include <fstream>
#include <iterator>

#include "content/audio_manager.h"
#include "game/tessaro.h"
#include "platform/assets/image_decoder.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/share_sheet.h"
#include "screens/gui_menu.h"
#include "screens/guis.h"
#include "screens/screenshot_grabber.h"

ENGINE_REGISTER(GUI_Share, GUIplansza) {
  ENGINE_FIELD(rawImage);
  ENGINE_FIELD(textTytul);
  ENGINE_FIELD(textOpis);
  ENGINE_FIELD(subject);
  ENGINE_FIELD(textToShare);
  ENGINE_FIELD(shareLink);
  ENGINE_FIELD(path);
  ENGINE_FIELD(guiMenu);
  ENGINE_FIELD(canvasGroup);
  ENGINE_FIELD(textShared);
  ENGINE_FIELD(textShareFailed);
  ENGINE_METHOD(ShareNow);
}

std::string GUI_Share::FillText(std::string_view textTemplate, int score) {
  std::string out(textTemplate);
  const std::string value = std::to_string(score);
  constexpr std::string_view key = "{score}";
  // The search resumes just past the inserted number. With 12, "{score} of {score}" becomes "12 of
  // 12"; a template without the key comes back unchanged.
  for (std::size_t at = out.find(key); at != std::string::npos;
       at = out.find(key, at + value.size()))
    out.replace(at, key.size(), value);
  return out;
}

std::string GUI_Share::BuildShareLink(SettingsHost::DevicePlatform platform, const GUI_Menu* menu) {
  std::string page;
  if (menu && platform == SettingsHost::DevicePlatform::Android) page = menu->rateGooglePlayURL;
  if (menu && platform == SettingsHost::DevicePlatform::IOS) page = menu->rateAppleURL;
  return page.empty() ? std::string() : "Link: \n" + page;
}

void GUI_Share::OnEnable() {
  GUIplansza::OnEnable();
  StartCoroutine(TakeScreenshot("ScreenShot"));
}

void GUI_Share::SetCaptureAlpha(float alpha) {
  // canvasGroup wins when set; otherwise the group that RegisterScreen found on the screen's own
  // node is used.
  if (engine::CanvasGroup* group = canvasGroup ? canvasGroup.get() : uiPanel.get())
    group->alpha = alpha;
}

std::string GUI_Share::GrabScreenshot(const std::string& fileName, engine::Camera* camera,
                                      int quality) {
  return ScreenshotGrabber::Grab(fileName, camera, quality);
}

engine::Routine GUI_Share::TakeScreenshot(std::string fileName) {
  if (AudioManager* audio = AudioManager::instance()) audio->Play("shutter", 0, false, 1, 1);
  GUIs* guis = GUIs::instance();
  // Cut takes effect at once, whereas Fade and Zoom need later frames and the menu would still be
  // in the picture. There is no suspension before the menu and alpha are restored, so both happen
  // in one go.
  if (guis) guis->SetActiveGUI("Menu", false, Transition::Cut, 1);
  SetCaptureAlpha(0);
  path = GrabScreenshot(fileName, ScreenshotGrabber::SceneCamera(), kJpegQuality);
  if (guis) guis->SetActiveGUI("Menu", true, Transition::Cut, 1);

  engine::Debug::Log(path);
  {
    // If the file can't be opened, bytes ends up empty, decoding is skipped and the preview is
    // cleared without an error being logged.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string error;
  std::unique_ptr<engine::Texture> decoded =
      bytes.empty() ? nullptr
                    : engine::ImageDecoder::Decode("ScreenShot", bytes.data(), bytes.size(), error);
  if (!decoded && !bytes.empty()) engine::Debug::LogError("Share: " + error, node());
  // The earlier preview goes with its replacement.
  if (rawImage) rawImage->texture = decoded.get();
  // Has to follow the preview assignment: after the move, decoded.get() is null, and the old
  // texture is destroyed here.
  screenshot = std::move(decoded);

  Tessaro* controller = ScreenshotGrabber::Controller();
  // Kept so that ShareNow sends the score of the capture, even if the game's score changes later.
  // Without a controller it is 0.
  filledText_ = FillText(textToShare, controller ? controller->score : 0);
  SettingsHost* host = SettingsHost::Get();
  shareLink = BuildShareLink(host ? host->Platform() : SettingsHost::DevicePlatform::Desktop,
                             guiMenu.get());
  if (textTytul) textTytul->text = subject;
  if (textOpis) textOpis->text = filledText_;
  SetCaptureAlpha(1);
  co_await engine::NextFrame{};
}

void GUI_Share::ShareNow() {
  engine::ShareSheet::Request request;
  request.file = path;
  request.subject = subject;
  request.text = shareLink.empty() ? filledText_ : filledText_ + "\n" + shareLink;
  const engine::ShareSheet::Result result = engine::ShareSheet::Share(request);
  if (!result.saved) {
    engine::Debug::LogWarning("Share: " + result.error, node());
    if (textOpis) textOpis->text = textShareFailed;
    return;
  }
  if (textOpis) {
    std::string told = textShared;
    constexpr std::string_view key = "{folder}";
    if (const auto at = told.find(key); at != std::string::npos)
      told.replace(at, key.size(), result.folder.string());
    textOpis->text = told;
  }
  engine::Analytics::CustomEvent("social_share");
}
