/*
 * Brings the music and voice indicators and the mixer in line with the stored mute switches
 * whenever the overlay is enabled. The overlay sets each button itself, then lets GUI_Options
 * apply the sound, captions and icons. GUI_Options in turn schedules the two Hide methods by name
 * after a delay.
 */
#include "screens/gui_logo.h"

#include "game/prefs.h"
#include "screens/gui_options.h"

ENGINE_REGISTER(GUI_Logo, GUIplansza) {
  ENGINE_FIELD(guiOptions);
  ENGINE_FIELD(buttonMusic);
  ENGINE_FIELD(buttonVO);
  ENGINE_FIELD(imageMusic);
  ENGINE_FIELD(imageVO);
  ENGINE_FIELD(textMusic);
  ENGINE_FIELD(textVO);
  ENGINE_METHOD(HideMusicButton);
  ENGINE_METHOD(HideVOButton);
}

void GUI_Logo::HideMusicButton() {
  if (buttonMusic) buttonMusic->SetActive(false);
}

void GUI_Logo::HideVOButton() {
  if (buttonVO) buttonVO->SetActive(false);
}

void GUI_Logo::OnEnable() {
  // No "OnEnable" log line: the overlay is shown at every start and would only clutter it.
  const bool musicMuted = Prefs::GetBool(Prefs::MusicMuted);
  // Done here as well because MusicOn does not hide the button at once: it only schedules
  // HideMusicButton.
  if (buttonMusic) buttonMusic->SetActive(musicMuted);
  if (guiOptions) {
    if (musicMuted) {
      guiOptions->MusicOff();
    } else {
      guiOptions->MusicOn();
    }
  }
  const bool voMuted = Prefs::GetBool(Prefs::VoiceOverMuted);
  if (buttonVO) buttonVO->SetActive(voMuted);
  if (guiOptions) {
    if (voMuted) {
      guiOptions->VoiceOverOff();
    } else {
      guiOptions->VoiceOverOn();
    }
  }
}
