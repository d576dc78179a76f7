// The screen manager: one per scene, on the parent node of every screen. Screens are
// shown, hidden, looked up and sent messages by their node's name; the names are compared
// by hash only, so of two names with one hash the earlier registered screen always wins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "screens/gui_plansza.h"
#include "screens/transition.h"

class GUIs : public engine::Component {
  ENGINE_COMPONENT(GUIs)

 public:
  // The screens in registration order, which is also their stacking order (a later one
  // lies above an earlier one). The content may list some; the children are added after.
  std::vector<engine::Ref<GUIplansza>> guis;
  // The name hash of each entry of `guis`, at the same index.
  std::vector<std::int32_t> hashNames;

  static GUIs* instance();

  // The hash of a screen name (32-bit FNV-1a of its bytes), the same for registration and
  // look-up.
  static std::int32_t Hash(std::string_view name);

  // Shows (czy) or hides the screen named `n`. `duration` is the fade's, in seconds.
  // Returns the screen, also when hiding an already hidden one; none for an unknown name.
  GUIplansza* SetActiveGUI(std::string_view n, bool czy, Transition effect = Transition::Cut,
                           float duration = 1);
  // Hides every screen at once, with alpha 0 also on the hidden ones.
  void TurnOffAll();
  // Fades out every visible screen.
  void TurnOffAllFade(float duration);
  // Whether the screen is visible (its node and every ancestor active).
  bool isActiveGUI(std::string_view n);
  // The screen's node; none for an unknown name.
  engine::Node* Get(std::string_view n);
  // Delivers `message` by name to every listed screen that is visible.
  void Send(std::string_view message, const std::vector<std::string>& receivers);
  void Send(std::string_view message, std::string_view receiver);

  // Registration: the direct children's screens join `guis`, every screen is hashed, and
  // all are turned off.
  void Awake() override;

 private:
  // The screen whose hash equals the name's, first in registration order; logs and
  // returns none when no screen matches.
  GUIplansza* Lookup(std::string_view n, const engine::Object* context);
};
