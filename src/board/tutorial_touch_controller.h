// The swipe tutorial: the stage menu drifts away from the current stage until the hand
// shows the swipe back; passed when the child brings the menu camera to the stage.
#pragma once

#include "board/tutorial.h"

class TutorialTouchController : public Tutorial {
  ENGINE_COMPONENT(TutorialTouchController)

 public:
  // The push on the menu rig, force units per second of frame time.
  static constexpr float DriftForce = 7;
  // How far (world x) the rig drifts past the stage before the hand shows.
  static constexpr float DriftBeforeHand = 4;
  // How close (world x) the menu camera must come back to pass.
  static constexpr float PassDistance = 1;

 protected:
  void FirstFrame() override;
  void Tick() override;
};
