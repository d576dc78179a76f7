#include "screens/gui_restart.h"

#include "screens/settings_host.h"

ENGINE_REGISTER(GUI_Restart, GUIplansza) {}

void GUI_Restart::OnEnable() {
  GUIplansza::OnEnable();
  // A tutorial hand pointing at the board would lie over the question.
  if (SettingsHost* host = SettingsHost::Get()) host->TurnOffStartedTutorials();
}
