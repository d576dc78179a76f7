/*
 * Runs the gate screen and hands its outcome to a waiting link routine. Protocol activates the
 * screen and waits until its node goes inactive, then reads parentalGateUnlocked: the closing is
 * the signal, the flag the answer. OnEnable either passes straight through while an earlier
 * success still counts, or clears the flag and locks everything again. The three buttons and the
 * typed sum both end in UnlockParentalGate, which celebrates and schedules Hide, and Hide sets the
 * flag.
 */
#include "screens/gui_parental_gate.h"

#include <string>

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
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
  ENGINE_FIELD(txtKeys);
  ENGINE_FIELD(unlockTime);
  ENGINE_FIELD(maxUnlockTime);
  ENGINE_FIELD(parentalGateUnlocked);
  ENGINE_METHOD(ButtonPressed);
  ENGINE_METHOD(ButtonUp);
  ENGINE_METHOD(UnlockParentalGate);
  ENGINE_METHOD(Hide);
}

namespace {
// An unknown number gives null: ButtonPressed warns about it, ButtonUp passes over it.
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
  // Clearing the flag on release is what makes the gate ask for all three at once; tapping them
  // one after another does not complete it.
  if (bool* flag = Flag(*this, ktory)) *flag = false;
}

void GUI_ParentalGate::ShowOnButtons(engine::Sprite* sprite) {
  for (engine::Image* image : {imageB1.get(), imageB2.get(), imageB3.get()}) {
    if (image) image->sprite = sprite;
  }
}

void GUI_ParentalGate::UnlockParentalGate() {
  unlockTime = engine::Time::realtimeSinceStartup();
  ShowOnButtons(spriteUnlocked.get());
  if (AudioManager* audio = AudioManager::instance()) {
    audio->Play("ParentalGateSuccess2", 0, false, 1, 1, nullptr);
  }
  if (gwiazdki) gwiazdki->SetActive(true);
  engine::Analytics::CustomEvent("UnlockParentalGate",
                                 {{"lang", Prefs::GetString(Prefs::Lang).value_or("")}});
  // Found by name, as in the IsInvoking test of OnKey, so both strings must stay in step with the
  // method.
  Invoke("Hide", HideDelay);
}

void GUI_ParentalGate::Hide() {
  // Set before the node goes inactive, since OnDisable logs it and Protocol reads it once the node
  // is down.
  parentalGateUnlocked = true;
  node()->SetActive(false);
}

void GUI_ParentalGate::Awake() {
  GUIplansza::Awake();
  // The game's random source, so a seeded run asks the same sums.
  sum_ = GateSum(static_cast<std::uint32_t>(engine::Random::Range(0, 1 << 30)));
  if (maxUnlockTime < 0) maxUnlockTime = LinkSettings::MaxUnlockTime(DefaultMaxUnlockTime);
}

void GUI_ParentalGate::OnEnable() {
  GUIplansza::OnEnable();
  const float now = engine::Time::realtimeSinceStartup();
  // Zero means not solved yet; without that test a window of 60 would leave the gate open for the
  // first 60 seconds after start.
  if (unlockTime > 0 && now < unlockTime + maxUnlockTime) {
    engine::Debug::Log("Parental Gate jest odblokowany - przedluzamy sesje", node());
    // Each pass restarts the window: solved at 100 s with a window of 60, a link at 150 s keeps it
    // open until 210.
    unlockTime = now;
    parentalGateUnlocked = true;
    node()->SetActive(false);
    return;
  }
  parentalGateUnlocked = false;
  button1Pressed = button2Pressed = button3Pressed = false;
  ShowOnButtons(spriteLocked.get());
  keysOffered_ = !engine::Input::touchSupported();
  sum_.Reset();
  ShowSum();
  if (gwiazdki) gwiazdki->SetActive(false);
  SettingsHost* host = SettingsHost::Get();
  if (host && host->IfAnyTutorialIsAnimating()) host->TurnOffStartedTutorials();
}

void GUI_ParentalGate::ShowSum() {
  if (!txt2) return;
  // The language switch may have written the touch instruction since the last showing.
  const std::string keysLine = "\n" + txtKeys + " ";
  const std::size_t mine = txt2->text.find(keysLine);
  // Text without the keyboard line is the plain instruction and is remembered; otherwise the
  // remembered one is kept, or each key would append another sum.
  if (mine == std::string::npos) txt2Touch_ = txt2->text;
  txt2->text = keysOffered_ ? txt2Touch_ + keysLine + sum_.Shown() : txt2Touch_;
}

void GUI_ParentalGate::OnKey(engine::KeyCode key) {
  // During the celebration parentalGateUnlocked is still false, so the pending Hide is tested too;
  // otherwise more digits would be judged after success.
  if (!keysOffered_ || parentalGateUnlocked || IsInvoking("Hide")) return;
  if (key == engine::KeyCode::Backspace) {
    sum_.Erase();
  } else if (key >= engine::KeyCode::Alpha0 && key <= engine::KeyCode::Alpha9) {
    switch (sum_.Digit(static_cast<int>(key) - static_cast<int>(engine::KeyCode::Alpha0))) {
      case GateSum::Result::Solved:
        UnlockParentalGate();
        break;
      case GateSum::Result::GaveUp:
        // Too many wrong answers: closed, nothing opened.
        node()->SetActive(false);
        return;
      default:
        break;
    }
  }
  ShowSum();
}

void GUI_ParentalGate::Update() {
  if (!keysOffered_) return;
  static constexpr engine::KeyCode kKeys[] = {
      engine::KeyCode::Alpha0, engine::KeyCode::Alpha1,   engine::KeyCode::Alpha2,
      engine::KeyCode::Alpha3, engine::KeyCode::Alpha4,   engine::KeyCode::Alpha5,
      engine::KeyCode::Alpha6, engine::KeyCode::Alpha7,   engine::KeyCode::Alpha8,
      engine::KeyCode::Alpha9, engine::KeyCode::Backspace};
  // One key may close the gate, so its state is checked again before each further key of the same
  // frame.
  for (engine::KeyCode k : kKeys)
    if (engine::Input::GetKeyDown(k) && node()->activeInHierarchy()) OnKey(k);
}

void GUI_ParentalGate::OnDisable() {
  engine::Debug::Log(
      std::string("parentalGateUnlocked=") + (parentalGateUnlocked ? "True" : "False"), node());
}

engine::Routine GUI_ParentalGate::Protocol(GUIplansza& from, bool& passed) {
  // False from the start, so every early exit leaves the link closed.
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
  // The reference is checked at each poll: a gate destroyed meanwhile ends the wait, and passed
  // comes out false.
  co_await engine::WaitWhile{[gate] { return gate && gate->node()->activeSelf(); }};
  passed = gate && gate->parentalGateUnlocked;
}
