// The stage-tap tutorial: the hand travels to the current stage's cube and taps it with a
// puff of sparkles, again and again, until a stage cube is tapped.
#pragma once

#include "board/tutorial.h"

class TutorialKostkaMenu : public Tutorial {
  ENGINE_COMPONENT(TutorialKostkaMenu)

 public:
  // The hand's travel, canvas units per second.
  static constexpr float HandSpeed = 500;
  // Closer than this (canvas units) the hand taps.
  static constexpr float TapDistance = 20;
  // Seconds from a tap until the hand goes back to its start.
  static constexpr float HideHandDelay = 0.15f;

  bool tap = false;

  void HideHand();

 protected:
  void FirstFrame() override;
  void Tick() override;
};
