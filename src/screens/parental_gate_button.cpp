#include "screens/parental_gate_button.h"

#include "screens/gui_parental_gate.h"

ENGINE_REGISTER(ParentalGateButton, engine::Component) {
  ENGINE_FIELD(gate);
  ENGINE_FIELD(ktory);
}

void ParentalGateButton::OnPointerDown(engine::PointerEventData&) {
  if (gate) gate->ButtonPressed(ktory);
}

void ParentalGateButton::OnPointerUp(engine::PointerEventData&) {
  if (gate) gate->ButtonUp(ktory);
}

void ParentalGateButton::OnDisable() {
  if (gate) gate->ButtonUp(ktory);
}
