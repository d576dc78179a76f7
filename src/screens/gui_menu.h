// The in-game menu: like, rate, share, options and back-to-stage-menu buttons, the title
// and the version line. The back button shows only while a stage is on.
#pragma once

#include <string>

#include "platform/core/math.h"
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
  // Content: the options button above it. Without the back button it moves down to the
  // middle of the two places, so the menu shows no gap where the back button would be.
  engine::Ref<engine::Node> buttonOptions;
  // The game's pages in the Android and the iOS app store, set in the content.
  std::string rateGooglePlayURL;
  std::string rateAppleURL;
  engine::Ref<engine::Image> imageTytul;  // filled by the language switch
  engine::Ref<engine::Text> textVersion;

  // The links behind the parental gate (link_routines.cpp).
  engine::Routine LikeCor() override;
  engine::Routine RateCor() override;
  engine::Routine ShareCor() override;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlaceOptions(bool withBackButton);
  engine::Vector2 optionsAt_{0, 0};  // the options button's place in the content
  engine::Vector2 backAt_{0, 0};     // the back button's
};
