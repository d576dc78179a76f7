// The in-game menu: like, rate, share, options and back-to-stage-menu buttons, the title
// and the version line. The back button shows only while a stage is on.
#pragma once

#include <string>

#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/gui_plansza.h"

class GUI_Menu : public GUIplansza {
  ENGINE_COMPONENT(GUI_Menu)

 public:
  engine::Ref<engine::Node> buttonBackToMenu;
  // The game's pages in the Android and the iOS app store, set in the content.
  std::string rateGooglePlayURL;
  std::string rateAppleURL;
  engine::Ref<engine::Image> imageTytul;  // filled by the language switch
  engine::Ref<engine::Text> textVersion;

  // The links behind the parental gate (link_routines.cpp).
  engine::Routine LikeCor() override;
  engine::Routine RateCor() override;
  engine::Routine ShareCor() override;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};
