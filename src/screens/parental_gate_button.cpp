/*
 * Turns presses and releases into an image colour and calls to the gate.
 */
#include "screens/parental_gate_button.h"

#include "platform/ui/image.h"
#include "screens/gui_parental_gate.h"

ENGINE_REGISTER(ParentalGateButton, engine::Component) {
  ENGINE_FIELD(gate);
  ENGINE_FIELD(ktory);
  ENGINE_FIELD(colorHeld);
}

void ParentalGateButton::ShowHeld(bool held) {
  auto* image = GetComponent<engine::Image>();
  if (!image || held == held_) return;
  // Saved only on the change to held; a repeated press would otherwise store colorHeld as the
  // image's own colour.
  if (held) colorUp_ = image->color;
  image->color = held ? colorHeld : colorUp_;
  held_ = held;
}

void ParentalGateButton::OnPointerDown(engine::PointerEventData&) {
  ShowHeld(true);
  if (gate) gate->ButtonPressed(ktory);
}

void ParentalGateButton::OnPointerUp(engine::PointerEventData&) {
  ShowHeld(false);
  if (gate) gate->ButtonUp(ktory);
}

void ParentalGateButton::OnDisable() {
  ShowHeld(false);
  // Sent even when the button was not held.
  if (gate) gate->ButtonUp(ktory);
}
