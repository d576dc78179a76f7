/*
 * Prepares the in-game menu each time it opens and brings the tutorials back when it closes.
 * OnEnable turns off started tutorials, decides on the back button from the current location and
 * fills the version line; OnDisable sets the tutorials active again. Start only reports store
 * addresses the content left empty.
 */
#include "screens/gui_menu.h"

#include "platform/core/log.h"
#include "screens/settings_host.h"

ENGINE_REGISTER(GUI_Menu, GUIplansza) {
  ENGINE_FIELD(buttonBackToMenu);
  ENGINE_FIELD(rateGooglePlayURL);
  ENGINE_FIELD(rateAppleURL);
  ENGINE_FIELD(imageTytul);
  ENGINE_FIELD(textVersion);
}

void GUI_Menu::Start() {
  if (rateGooglePlayURL.empty()) {
    engine::Debug::LogError("rateGooglePlayURL nie jest ustawiony", node());
  }
  if (rateAppleURL.empty()) engine::Debug::LogError("rateAppleURL nie jest ustawiony", node());
}

void GUI_Menu::OnEnable() {
  GUIplansza::OnEnable();
  SettingsHost* host = SettingsHost::Get();
  // Without a host the button and the version line keep their last state.
  if (!host) return;
  if (host->IfAnyTutorialIsAnimating()) host->TurnOffStartedTutorials();
  if (buttonBackToMenu) {
    using Location = SettingsHost::Location;
    const Location where = host->GdzieJestesmy();
    // In the stage menu there is no stage to leave.
    const bool inStageMenu = where == Location::MenuKostki || where == Location::KostkaMenuNajazd ||
                             where == Location::KostkaMenuOdjazd;
    // Hidden in the three menu locations, shown in every other one.
    buttonBackToMenu->SetActive(!inStageMenu);
  }
  if (textVersion) textVersion->text = host->AppVersion();
  host->TurnOffStartedTutorials();
}

void GUI_Menu::OnDisable() {
  // The tutorials were held back while the menu lay over them.
  SettingsHost* host = SettingsHost::Get();
  if (host && host->TutorialsExist()) host->AllTutorialsSetActive(true);
}
