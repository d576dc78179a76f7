// The popup that asks whether to start the game from the beginning; its buttons are bound
// in the content to the controller's restart and to closing the popup.
#pragma once

#include "platform/core/type_info.h"
#include "screens/gui_plansza.h"

class GUI_Restart : public GUIplansza {
  ENGINE_COMPONENT(GUI_Restart)

 public:
  void OnEnable() override;
};
