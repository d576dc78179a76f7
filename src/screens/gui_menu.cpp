/*
 * Prepares the menu each time it is shown. Awake saves the two button places from the content
 * before anything here moves them; OnEnable then asks the settings host where the game stands,
 * shows or hides the back button to match and places the options button. OnDisable gives the
 * tutorials back.
 */
#include "screens/gui_menu.h"

#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "screens/settings_host.h"

ENGINE_REGISTER(GUI_Menu, GUIplansza) {
  ENGINE_FIELD(buttonBackToMenu);
  ENGINE_FIELD(buttonOptions);
  ENGINE_FIELD(rateGooglePlayURL);
  ENGINE_FIELD(rateAppleURL);
  ENGINE_FIELD(imageTytul);
  ENGINE_FIELD(textVersion);
}

namespace {
engine::RectTransform* RectOf(engine::Node* n) {
  return n ? n->GetComponent<engine::RectTransform>() : nullptr;
}
}  // namespace

void GUI_Menu::Awake() {
  GUIplansza::Awake();
  if (auto* r = RectOf(buttonOptions.get())) optionsAt_ = r->anchoredPosition();
  if (auto* r = RectOf(buttonBackToMenu.get())) backAt_ = r->anchoredPosition();
}

void GUI_Menu::PlaceOptions(bool withBackButton) {
  auto* options = RectOf(buttonOptions.get());
  // Without a back button there is no second place to average, so the options button stays.
  if (!options || !buttonBackToMenu) return;
  // Worked out from the saved places, so repeated showings cannot make the button drift: with
  // options at y -100 and back at y -200 it goes to -150.
  options->SetAnchoredPosition(withBackButton ? optionsAt_ : (optionsAt_ + backAt_) * 0.5f);
}

void GUI_Menu::Start() {
  // An empty address is only reported; the menu still opens.
  if (rateGooglePlayURL.empty()) {
    engine::Debug::LogError("rateGooglePlayURL nie jest ustawiony", node());
  }
  if (rateAppleURL.empty()) engine::Debug::LogError("rateAppleURL nie jest ustawiony", node());
}

void GUI_Menu::OnEnable() {
  GUIplansza::OnEnable();
  SettingsHost* host = SettingsHost::Get();
  if (!host) return;
  if (host->IfAnyTutorialIsAnimating()) host->TurnOffStartedTutorials();
  if (buttonBackToMenu) {
    using Location = SettingsHost::Location;
    const Location where = host->GdzieJestesmy();
    // In the stage menu there is no stage to leave.
    const bool inStageMenu = where == Location::MenuKostki || where == Location::KostkaMenuNajazd ||
                             where == Location::KostkaMenuOdjazd;
    buttonBackToMenu->SetActive(!inStageMenu);
    PlaceOptions(!inStageMenu);
  }
  if (textVersion) textVersion->text = host->AppVersion();
  host->TurnOffStartedTutorials();
}

void GUI_Menu::OnDisable() {
  // The tutorials were held back while the menu lay over them.
  SettingsHost* host = SettingsHost::Get();
  if (host && host->TutorialsExist()) host->AllTutorialsSetActive(true);
}
