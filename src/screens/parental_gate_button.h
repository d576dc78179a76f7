// One of the parental gate's three buttons: its press and its release, with any finger
// (the three are held together), reach the gate as ButtonPressed / ButtonUp. While held
// its image takes the held colour, so a grown-up sees which fingers count.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/pointer_handler.h"

class GUI_ParentalGate;

class ParentalGateButton : public engine::Component, public engine::PointerHandler {
  ENGINE_COMPONENT(ParentalGateButton)

 public:
  engine::Ref<GUI_ParentalGate> gate;
  int ktory = 1;                                    // which button: 1, 2 or 3
  engine::Color colorHeld{0.36f, 0.78f, 0.42f, 1};  // the image's colour while held

  unsigned HandledPointerEvents() const override { return kPointerDown | kPointerUp; }
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  // A finger still down when the gate hides counts as lifted.
  void OnDisable() override;

 private:
  void ShowHeld(bool held);
  bool held_ = false;
  engine::Color colorUp_{1, 1, 1, 1};  // the image's own colour, kept while held
};
