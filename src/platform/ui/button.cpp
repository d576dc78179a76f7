/*
 * Turns pointer events into a pressed flag, a visible state and the onClick call. The handlers and
 * LateUpdate pass the state they work out to ShowState, which acts on changes alone and either
 * tints a graphic or sets an animator trigger.
 */
#include "platform/ui/button.h"

#include "platform/core/node.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas_group.h"

namespace engine {

ENGINE_REGISTER(Button, Component) {
  ENGINE_FIELD(interactable);
  ENGINE_FIELD(transition);
  ENGINE_FIELD(targetGraphic);
  ENGINE_FIELD(colors);
  ENGINE_FIELD(animationTriggers);
  ENGINE_FIELD(onClick);
  ENGINE_METHOD(Press);
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::Interactable(node()); }

void Button::Press() {
  // Checked again at the click, since the button or a group above it may have been switched off
  // after the press began.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::ShowState(State s) {
  if (s == shown_) return;
  shown_ = s;
  if (transition == Transition::ColorTint) {
    Graphic* g = targetGraphic ? targetGraphic.get() : node()->GetComponent<Graphic>();
    if (g)
      g->crossFadeColor = s == State::Pressed    ? colors.pressedColor
                          : s == State::Disabled ? colors.disabledColor
                                                 : colors.normalColor;
  } else if (transition == Transition::Animation) {
    if (auto* a = node()->GetComponent<Animator>()) {
      const std::string& trigger = s == State::Pressed    ? animationTriggers.pressedTrigger
                                   : s == State::Disabled ? animationTriggers.disabledTrigger
                                                          : animationTriggers.normalTrigger;
      // A trigger stays set until used, so a quick press and release would leave Pressed waiting
      // beside Normal and play it later. Clearing all three leaves just the newest.
      a->ResetTrigger(animationTriggers.normalTrigger);
      a->ResetTrigger(animationTriggers.pressedTrigger);
      a->ResetTrigger(animationTriggers.disabledTrigger);
      a->SetTrigger(trigger);
    }
  }
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ShowState(State::Pressed);
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ShowState(IsInteractable() ? State::Normal : State::Disabled);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// Works the state out afresh each frame, because interactable and the canvas groups can change
// without a pointer event.
void Button::LateUpdate() {
  ShowState(!IsInteractable() ? State::Disabled : pressed_ ? State::Pressed : State::Normal);
}

void Button::OnDisable() {
  // The release may never reach a disabled button, which would otherwise come back looking
  // pressed.
  pressed_ = false;
  ShowState(State::Normal);
}

}  // namespace engine
