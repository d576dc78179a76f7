// The always-on logo overlay. While the music or the narrator is muted it shows an "off"
// indicator button for it; switched back on, the indicator shows "on" for a moment and
// goes. The options screen drives the indicators; showing the overlay re-applies the
// stored switches to the mixer.
#pragma once

#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/gui_plansza.h"

class GUI_Options;

class GUI_Logo : public GUIplansza {
  ENGINE_COMPONENT(GUI_Logo)

 public:
  engine::Ref<GUI_Options> guiOptions;
  engine::Ref<engine::Node> buttonMusic;
  engine::Ref<engine::Node> buttonVO;
  engine::Ref<engine::Image> imageMusic;
  engine::Ref<engine::Image> imageVO;
  engine::Ref<engine::Text> textMusic;
  engine::Ref<engine::Text> textVO;

  void HideMusicButton();
  void HideVOButton();

  void OnEnable() override;
};
