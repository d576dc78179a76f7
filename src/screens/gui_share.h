// The share screen "Share": when shown it captures the game as the child sees it (without
// the menu and without itself) into ScreenShot.jpg, shows the picture with the game's name
// and a text that carries the score of that moment, and its share button hands picture
// and text to the platform's share sheet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "screens/gui_plansza.h"
#include "screens/settings_host.h"

namespace engine {
class Camera;
}
class GUI_Menu;

class GUI_Share : public GUIplansza {
  ENGINE_COMPONENT(GUI_Share)

 public:
  static constexpr int kJpegQuality = 85;

  engine::Ref<engine::RawImage> rawImage;  // the preview
  engine::Ref<engine::Text> textTytul;
  engine::Ref<engine::Text> textOpis;
  std::unique_ptr<engine::Texture> screenshot;  // the preview, decoded from the file
  std::vector<std::uint8_t> bytes;              // the saved file
  std::string subject;                          // the language's "productNameGoogle"
  std::string textToShare;                      // the language's "textToShare"; may hold "{score}"
  std::string shareLink;  // "Link: \n" and the store page of this platform; empty without one
  // What the parent is told after sharing, from the language: where the picture went
  // ("{folder}" is replaced by the folder), or that it could not be saved.
  std::string textShared = "Saved in {folder}";
  std::string textShareFailed = "The picture could not be saved.";
  std::string path;  // the last saved screenshot
  engine::Ref<GUI_Menu> guiMenu;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // transparent while capturing

  // What the share button sends: the filled text of the last capture.
  const std::string& filledText() const { return filledText_; }

  void ShareNow();
  engine::Routine TakeScreenshot(std::string fileName);
  std::string GrabScreenshot(const std::string& fileName, engine::Camera* camera, int quality);

  // The template with every "{score}" replaced by the score in decimal.
  static std::string FillText(std::string_view textTemplate, int score);
  // "Link: \n" followed by the store page of the platform; empty where there is none (the
  // desktop), so the shared text carries no empty link line.
  static std::string BuildShareLink(SettingsHost::DevicePlatform platform, const GUI_Menu* menu);

  void OnEnable() override;

 private:
  void SetCaptureAlpha(float alpha);

  std::string filledText_;
};
