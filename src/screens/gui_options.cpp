/*
 * Switches the music and narrator sound on and off and keeps four things in step for each: the
 * options screen's icon and caption, the logo's indicator, the mixer groups and the stored
 * preference. The On and Off methods do the whole job; the toggles choose between them from the
 * preference, and OnEnable runs them again to restore the stored state. GUI_Logo calls the same
 * methods when it is enabled, so they must stay repeatable. OnEnable also hides buttons by
 * platform and turns off started tutorials if one is animating.
 */
#include "screens/gui_options.h"

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "platform/core/log.h"
#include "screens/gui_logo.h"
#include "screens/guis.h"
#include "screens/settings_host.h"

ENGINE_REGISTER(GUI_Options, GUIplansza) {
  ENGINE_FIELD(guiLogo);
  ENGINE_FIELD(iconMusic);
  ENGINE_FIELD(textMusic);
  ENGINE_FIELD(spriteMusicOn);
  ENGINE_FIELD(spriteMusicOff);
  ENGINE_FIELD(iconVO);
  ENGINE_FIELD(textVO);
  ENGINE_FIELD(spriteVOon);
  ENGINE_FIELD(spriteVOoff);
  ENGINE_FIELD(stringMusicOn);
  ENGINE_FIELD(stringMusicOff);
  ENGINE_FIELD(stringVOon);
  ENGINE_FIELD(stringVOoff);
  ENGINE_FIELD(textRestartGame);
  ENGINE_FIELD(textRestartPopup);
  ENGINE_FIELD(textAbout);
  ENGINE_FIELD(imageFlag);
  ENGINE_FIELD(buttonICloudLoad);
  ENGINE_FIELD(buttonLogout);
  ENGINE_FIELD(buttonAchievements);
  ENGINE_METHOD(MusicToggle);
  ENGINE_METHOD(MusicOn);
  ENGINE_METHOD(MusicOff);
  ENGINE_METHOD(VOToggle);
  ENGINE_METHOD(VoiceOverOn);
  ENGINE_METHOD(VoiceOverOff);
  ENGINE_METHOD(ShowRestartPopup);
}

namespace {

// These helpers skip a null target, so one missing reference does not stop the rest of a switch. A
// null sprite is still assigned to an image that is present.
void Show(engine::Image* image, engine::Sprite* sprite) {
  if (image) image->sprite = sprite;
}

void Show(engine::Text* text, const std::string& caption) {
  if (text) text->text = caption;
}

void SetActive(engine::Node* node, bool active) {
  if (node) node->SetActive(active);
}

}  // namespace

// Fades one mixer group to a level in dB over GroupFadeDuration; without an AudioManager nothing
// happens here, and the callers still store the preference.
void GUI_Options::FadeGroup(const char* group, float decibels) {
  if (AudioManager* audio = AudioManager::instance()) {
    audio->FadeGroup(group, GroupFadeDuration, decibels);
  }
}

void GUI_Options::MusicOff() {
  engine::Debug::Log("MusicToggle: wylacz dzwiek");
  Show(iconMusic.get(), spriteMusicOff.get());
  Show(textMusic.get(), stringMusicOff);
  if (GUI_Logo* logo = guiLogo.get()) {
    // Muted again before the "on" indicator went: it stays.
    logo->CancelInvoke("HideMusicButton");
    SetActive(logo->buttonMusic.get(), true);
    Show(logo->imageMusic.get(), spriteMusicOff.get());
    Show(logo->textMusic.get(), stringMusicOff);
  }
  FadeGroup("Music", MutedVolume);
  FadeGroup("SFX", MutedVolume);
  Prefs::SetBool(Prefs::MusicMuted, true);
}

// The logo button is not made visible here: if it was showing "off", it changes to "on" and goes
// after 2 seconds; if hidden, it stays hidden.
void GUI_Options::MusicOn() {
  engine::Debug::Log("MusicToggle: wlacz dzwiek");
  Show(iconMusic.get(), spriteMusicOn.get());
  Show(textMusic.get(), stringMusicOn);
  if (GUI_Logo* logo = guiLogo.get()) {
    Show(logo->imageMusic.get(), spriteMusicOn.get());
    Show(logo->textMusic.get(), stringMusicOn);
    logo->Invoke("HideMusicButton", IndicatorHideDelay);
  }
  FadeGroup("Music", FullVolume);
  FadeGroup("SFX", FullVolume);
  Prefs::SetBool(Prefs::MusicMuted, false);
}

void GUI_Options::VoiceOverOff() {
  engine::Debug::Log("VoiceOverOff");
  Show(iconVO.get(), spriteVOoff.get());
  Show(textVO.get(), stringVOoff);
  if (GUI_Logo* logo = guiLogo.get()) {
    // A hide still pending from VoiceOverOn less than 2 seconds ago would otherwise remove the
    // "off" indicator.
    logo->CancelInvoke("HideVOButton");
    SetActive(logo->buttonVO.get(), true);
    Show(logo->imageVO.get(), spriteVOoff.get());
    Show(logo->textVO.get(), stringVOoff);
  }
  FadeGroup("VO", MutedVolume);
  Prefs::SetBool(Prefs::VoiceOverMuted, true);
}

void GUI_Options::VoiceOverOn() {
  engine::Debug::Log("VoiceOverOn");
  Show(iconVO.get(), spriteVOon.get());
  Show(textVO.get(), stringVOon);
  if (GUI_Logo* logo = guiLogo.get()) {
    Show(logo->imageVO.get(), spriteVOon.get());
    Show(logo->textVO.get(), stringVOon);
    logo->Invoke("HideVOButton", IndicatorHideDelay);
  }
  FadeGroup("VO", FullVolume);
  Prefs::SetBool(Prefs::VoiceOverMuted, false);
}

// Reads the stored switch, which MusicOn and MusicOff flip, so the next press goes the other way.
void GUI_Options::MusicToggle() {
  if (Prefs::GetBool(Prefs::MusicMuted)) {
    MusicOn();
  } else {
    MusicOff();
  }
}

void GUI_Options::VOToggle() {
  if (Prefs::GetBool(Prefs::VoiceOverMuted)) {
    VoiceOverOn();
  } else {
    VoiceOverOff();
  }
}

void GUI_Options::ShowRestartPopup() {
  if (SettingsHost* host = SettingsHost::Get()) host->Lektor("start_from_the_begining");
  if (GUIs* guis = GUIs::instance()) guis->SetActiveGUI("Restart Popup", true, Transition::Cut, 1);
}

void GUI_Options::OnEnable() {
  GUIplansza::OnEnable();
  // Running the full methods also refreshes the labels with captions the language switch may have
  // changed since.
  if (Prefs::GetBool(Prefs::MusicMuted)) {
    MusicOff();
  } else {
    MusicOn();
  }
  if (Prefs::GetBool(Prefs::VoiceOverMuted)) {
    VoiceOverOff();
  } else {
    VoiceOverOn();
  }
  SettingsHost* host = SettingsHost::Get();
  if (!host) return;
  // Buttons are only hidden here, never shown: iOS and macOS lose all three, Android keeps
  // achievements, and the desktop leaves them as they are.
  switch (host->Platform()) {
    case SettingsHost::DevicePlatform::IOS:
    case SettingsHost::DevicePlatform::MacOS:
      engine::Debug::Log("IOS");
      SetActive(buttonICloudLoad.get(), false);
      SetActive(buttonAchievements.get(), false);
      SetActive(buttonLogout.get(), false);
      break;
    case SettingsHost::DevicePlatform::Android:
      SetActive(buttonICloudLoad.get(), false);
      SetActive(buttonLogout.get(), false);
      break;
    case SettingsHost::DevicePlatform::Desktop:
      break;
  }
  if (host->IfAnyTutorialIsAnimating()) host->TurnOffStartedTutorials();
}
