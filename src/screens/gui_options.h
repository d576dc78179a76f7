// The options screen: the music and narrator-voice switches (music and sound effects are
// muted together, the narrator on its own), restart, more games, about and language. The
// switches are stored in the preferences and kept in step with the logo's indicators.
#pragma once

#include <string>

#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/gui_plansza.h"

class GUI_Logo;

class GUI_Options : public GUIplansza {
  ENGINE_COMPONENT(GUI_Options)

 public:
  // Seconds a switched-on indicator stays on the logo before it goes.
  static constexpr float IndicatorHideDelay = 2;
  // Seconds of the mixer group fades, and their targets in dB.
  static constexpr float GroupFadeDuration = 1;
  static constexpr float MutedVolume = -80;
  static constexpr float FullVolume = 0;

  engine::Ref<GUI_Logo> guiLogo;
  engine::Ref<engine::Image> iconMusic;
  engine::Ref<engine::Text> textMusic;
  engine::Ref<engine::Sprite> spriteMusicOn;
  engine::Ref<engine::Sprite> spriteMusicOff;
  engine::Ref<engine::Image> iconVO;
  engine::Ref<engine::Text> textVO;
  engine::Ref<engine::Sprite> spriteVOon;
  engine::Ref<engine::Sprite> spriteVOoff;
  // Captions of the switches, filled by the language switch.
  std::string stringMusicOn;
  std::string stringMusicOff;
  std::string stringVOon;
  std::string stringVOoff;
  engine::Ref<engine::Text> textRestartGame;
  engine::Ref<engine::Text> textRestartPopup;
  engine::Ref<engine::Text> textAbout;
  engine::Ref<engine::Image> imageFlag;
  // Hidden where the platform has no such service.
  engine::Ref<engine::Node> buttonICloudLoad;
  engine::Ref<engine::Node> buttonLogout;
  engine::Ref<engine::Node> buttonAchievements;

  void MusicToggle();
  void MusicOn();
  void MusicOff();
  void VOToggle();
  void VoiceOverOn();
  void VoiceOverOff();
  void ShowRestartPopup();
  // The developer page behind the parental gate (link_routines.cpp).
  engine::Routine MoreGamesCor() override;

  void OnEnable() override;

 private:
  static void FadeGroup(const char* group, float decibels);
};
