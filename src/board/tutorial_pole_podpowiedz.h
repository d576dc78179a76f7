// The hint tutorial: after repeated wrong rows on the early stages, the hand travels to
// the first empty field and taps it (2 s travel, a tap at 2.1 s, again 0.4 s later) until
// a hint runs.
#pragma once

#include "board/tutorial.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

class Pole;

class TutorialPolePodpowiedz : public Tutorial {
  ENGINE_COMPONENT(TutorialPolePodpowiedz)

 public:
  // Seconds after switching on within which the hand must have started, else it keeps
  // quiet until switched on again; also the least age before it starts.
  static constexpr float StartWindow = 1;
  static constexpr float TravelDuration = 2;  // seconds from the start to the field
  static constexpr float TapAt = 2.1f;        // seconds from the start of the travel
  static constexpr float PauseAfterTap = 0.4f;

  engine::Ref<Pole> pole;  // the field the hand points at

  void StartAnimation();
  engine::Routine Reka();

 protected:
  void FirstFrame() override;
  void Tick() override;

 private:
  static bool StageAllowsHint();
  void StopReka();
};
