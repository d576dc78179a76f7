// The second way to share: capture first (with the menu hidden), then open the share
// screen, which captures again at its own quality.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

namespace engine {
class Camera;
}
class GUI_Menu;

class ShareController : public engine::Component {
  ENGINE_COMPONENT(ShareController)

 public:
  static constexpr int kJpegQuality = 50;

  // Set to itself when created.
  static ShareController* instance();

  engine::Ref<GUI_Menu> guiMenu;

  void ShareScore();
  std::string GrabScreenshot(const std::string& fileName, engine::Camera* camera);

  void Awake() override;

 private:
  engine::Routine ShareScoreCor();
};
