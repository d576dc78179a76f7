// The parental gate "ParentalGate" in front of everything that leaves the game: three
// buttons that must be held down together. A mouse is one finger and cannot hold three,
// so on a device without a touch screen the gate also asks for a sum typed on the
// keyboard (GateSum). Once solved it stays open for maxUnlockTime seconds of real time,
// so a parent can follow several links without solving it again.
#pragma once

#include <string>

#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/input/key_code.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/gate_sum.h"
#include "screens/gui_plansza.h"

class GUI_ParentalGate : public GUIplansza {
  ENGINE_COMPONENT(GUI_ParentalGate)

 public:
  // Seconds of celebration after the gate is solved, before it closes.
  static constexpr float HideDelay = 2;
  // The open window when neither the content nor the settings give one, real seconds.
  static constexpr float DefaultMaxUnlockTime = 60;

  bool button1Pressed = false;
  bool button2Pressed = false;
  bool button3Pressed = false;
  engine::Ref<engine::Image> imageB1;
  engine::Ref<engine::Image> imageB2;
  engine::Ref<engine::Image> imageB3;
  engine::Ref<engine::Sprite> spriteLocked;
  engine::Ref<engine::Sprite> spriteUnlocked;
  engine::Ref<engine::Node> gwiazdki;  // stars shown on success
  engine::Ref<engine::Text> txt1;      // instructions, filled by the language switch
  engine::Ref<engine::Text> txt2;
  // The language's instruction for the keyboard's way ("ParentalGateTxtKeys").
  std::string txtKeys = "Or type the answer:";
  // Real time since start, seconds, of the last success or pass-through; 0 before any.
  float unlockTime = 0;
  // Seconds of real time a solved gate stays open; below 0 takes the settings' value
  // ("parentalGateMaxUnlockTime" in data/settings.json).
  float maxUnlockTime = -1;
  bool parentalGateUnlocked = false;  // what the waiting link routine reads

  // Bound to the press and the release of gate button 1, 2 or 3.
  void ButtonPressed(int ktory);
  void ButtonUp(int ktory);
  void UnlockParentalGate();
  void Hide();
  // A key typed while the gate is up: the digits answer the sum, Backspace takes one back.
  void OnKey(engine::KeyCode key);
  // Whether the keyboard's way is offered (no touch screen), and the sum it asks.
  bool keysOffered() const { return keysOffered_; }
  const GateSum& sum() const { return sum_; }

  // The gate in front of a link, for the link routines of the screen `from`: nothing when
  // the network is out (the "No Internet" notice shows), else shows the gate and waits
  // while it is up. `passed` tells whether the link may go on.
  static engine::Routine Protocol(GUIplansza& from, bool& passed);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowOnButtons(engine::Sprite* sprite);
  void ShowSum();
  GateSum sum_;
  bool keysOffered_ = false;
  std::string txt2Touch_;  // the touch instruction, as the language gave it
};
