/*
 * Puts version, device and rights information into the about text once, in Start, and turns off
 * started tutorials whenever the screen is enabled.
 */
#include "screens/gui_about.h"

#include "screens/settings_host.h"

ENGINE_REGISTER(GUI_About, GUIplansza) {
  ENGINE_FIELD(aboutText);
  ENGINE_FIELD(imageTytul);
}

std::string GUI_About::RightsNotice(int currentYear) {
  std::string years = std::to_string(FirstRightsYear);
  // A clock set before the first year gives that year alone: both 2020 and 2024 give "2024", while
  // 2026 gives "2024-2026".
  if (currentYear > FirstRightsYear) years += "-" + std::to_string(currentYear);
  return "(c) " + years + " " + std::string(RightsHolder) + ". All rights reserved.";
}

std::string GUI_About::GameInfo(const SettingsHost& host) {
  return "\n<size=30>VER. " + host.AppVersion() + " U:" + host.EngineVersion() +
         "</size>\n\n \n<size=30>" + host.DeviceReport() + "</size>\n\n \n<size=30>" +
         RightsNotice(host.CurrentYear()) + "</size>\n\n ";
}

void GUI_About::OnEnable() {
  GUIplansza::OnEnable();
  if (SettingsHost* host = SettingsHost::Get()) host->TurnOffStartedTutorials();
}

void GUI_About::Start() {
  // Once per run: a text the language switch puts in later keeps its mark.
  SettingsHost* host = SettingsHost::Get();
  // Without a host or a text field the mark stays as it is.
  if (!host || !aboutText) return;
  std::string& text = aboutText->text;
  const std::size_t at = text.find(GameInfoMark);
  if (at == std::string::npos) return;
  // Only the first mark in the text is replaced.
  text.replace(at, GameInfoMark.size(), GameInfo(*host));
}
