/*
 * Holds a link back until three buttons are down at once. ButtonPressed and ButtonUp keep one flag
 * per button, and the press that completes the set runs UnlockParentalGate, which schedules Hide.
 * Protocol shows the screen, waits until its node goes inactive and then reads
 * parentalGateUnlocked. OnEnable either passes straight through, while unlockTime is recent
 * enough, or resets the screen for a new attempt.
 */
#include "screens/gui_parental_gate.h"

#include <string>

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/sprite.h"
#include "platform/services/analytics.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/guis.h"
#include "screens/link_settings.h"
#include "screens/settings_host.h"

ENGINE_REGISTER(GUI_ParentalGate, GUIplansza) {
  ENGINE_FIELD(button1Pressed);
  ENGINE_FIELD(button2Pressed);
  ENGINE_FIELD(button3Pressed);
  ENGINE_FIELD(imageB1);
  ENGINE_FIELD(imageB2);
  ENGINE_FIELD(imageB3);
  ENGINE_FIELD(spriteLocked);
  ENGINE_FIELD(spriteUnlocked);
  ENGINE_FIELD(gwiazdki);
  ENGINE_FIELD(txt1);
  ENGINE_FIELD(txt2);
  ENGINE_FIELD(unlockTime);
  ENGINE_FIELD(maxUnlockTime);
  ENGINE_FIELD(parentalGateUnlocked);
  ENGINE_METHOD(ButtonPressed);
  ENGINE_METHOD(ButtonUp);
  ENGINE_METHOD(UnlockParentalGate);
  ENGINE_METHOD(Hide);
}

namespace {
bool* Flag(GUI_ParentalGate& gate, int ktory) {
  switch (ktory) {
    case 1:
      return &gate.button1Pressed;
    case 2:
      return &gate.button2Pressed;
    case 3:
      return &gate.button3Pressed;
    default:
      return nullptr;
  }
}
}  // namespace

void GUI_ParentalGate::ButtonPressed(int ktory) {
  bool* flag = Flag(*this, ktory);
  if (!flag) {
    engine::Debug::LogWarning("ParentalGate: no button " + std::to_string(ktory), node());
    return;
  }
  *flag = true;
  if (button1Pressed && button2Pressed && button3Pressed) UnlockParentalGate();
}

void GUI_ParentalGate::ButtonUp(int ktory) {
  if (bool* flag = Flag(*this, ktory)) *flag = false;
}

void GUI_ParentalGate::ShowOnButtons(engine::Sprite* sprite) {
  for (engine::Image* image : {imageB1.get(), imageB2.get(), imageB3.get()}) {
    if (image) image->sprite = sprite;
  }
}

void GUI_ParentalGate::UnlockParentalGate() {
  // The window counts from solving, not from Hide: of 60 seconds, 58 are left when the screen
  // closes after HideDelay.
  unlockTime = engine::Time::realtimeSinceStartup();
  ShowOnButtons(spriteUnlocked.get());
  if (AudioManager* audio = AudioManager::instance()) {
    audio->Play("ParentalGateSuccess2", 0, false, 1, 1, nullptr);
  }
  if (gwiazdki) gwiazdki->SetActive(true);
  engine::Analytics::CustomEvent("UnlockParentalGate",
                                 {{"lang", Prefs::GetString(Prefs::Lang).value_or("")}});
  Invoke("Hide", HideDelay);
}

void GUI_ParentalGate::Hide() {
  // Must come before the node goes inactive: OnDisable logs the flag, and Protocol reads it once
  // the node is off.
  parentalGateUnlocked = true;
  node()->SetActive(false);
}

void GUI_ParentalGate::Awake() {
  GUIplansza::Awake();
  // A value of 0 is kept and makes OnEnable ask every time, since now is never less than
  // unlockTime.
  if (maxUnlockTime < 0) maxUnlockTime = LinkSettings::MaxUnlockTime(DefaultMaxUnlockTime);
}

void GUI_ParentalGate::OnEnable() {
  GUIplansza::OnEnable();
  const float now = engine::Time::realtimeSinceStartup();
  // Solved at 100 with a window of 60, a showing at 150 passes and moves the end to 210. Without
  // that showing, one at 160 asks again, as the comparison is strict.
  if (unlockTime > 0 && now < unlockTime + maxUnlockTime) {
    engine::Debug::Log("Parental Gate jest odblokowany - przedluzamy sesje", node());
    unlockTime = now;
    parentalGateUnlocked = true;
    node()->SetActive(false);
    return;
  }
  parentalGateUnlocked = false;
  button1Pressed = button2Pressed = button3Pressed = false;
  ShowOnButtons(spriteLocked.get());
  if (gwiazdki) gwiazdki->SetActive(false);
  SettingsHost* host = SettingsHost::Get();
  if (host && host->IfAnyTutorialIsAnimating()) host->TurnOffStartedTutorials();
}

void GUI_ParentalGate::OnDisable() {
  engine::Debug::Log(
      std::string("parentalGateUnlocked=") + (parentalGateUnlocked ? "True" : "False"), node());
}

engine::Routine GUI_ParentalGate::Protocol(GUIplansza& from, bool& passed) {
  // Every early exit below therefore refuses the link. The routine holds `passed` by reference
  // across its wait, so the caller must keep that variable alive until the routine ends.
  passed = false;
  if (!from.InternetReachable()) co_return;
  GUIs* guis = GUIs::instance();
  auto* shown = guis ? dynamic_cast<GUI_ParentalGate*>(
                           guis->SetActiveGUI("ParentalGate", true, Transition::Cut, 1))
                     : nullptr;
  if (!shown) {
    engine::Debug::LogWarning("ParentalGate: no gate screen, the link stays closed", from.node());
    co_return;
  }
  engine::Ref<GUI_ParentalGate> gate(shown);
  // A gate destroyed during the wait ends it and counts as refused.
  co_await engine::WaitWhile{[gate] { return gate && gate->node()->activeSelf(); }};
  passed = gate && gate->parentalGateUnlocked;
}
