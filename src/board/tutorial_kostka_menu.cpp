/*
 * Steers the tutorial hand in a straight line at constant speed to the current stage's cube in the
 * menu and sets off a burst when it is close. FirstFrame shows the overlay with the hand parked,
 * Tick moves the hand, and the delayed HideHand parks it again so that the next Tick begins a new
 * trip.
 */
#include "board/tutorial_kostka_menu.h"

#include <glm/geometric.hpp>

#include "board/gui_tutorial1.h"
#include "game/etap.h"
#include "game/gdzie_jestesmy.h"
#include "game/tessaro.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"

ENGINE_REGISTER(TutorialKostkaMenu, Tutorial) {
  ENGINE_FIELD(tap);
  ENGINE_METHOD(HideHand);
}

void TutorialKostkaMenu::FirstFrame() {
  animStarted = true;
  ShowOverlay();
  if (!guiTutorial) return;
  guiTutorial->SetEmission(0, 0);
  guiTutorial->ParkHand();
}

void TutorialKostkaMenu::Tick() {
  if (!At(static_cast<int>(GdzieJestesmy::MenuKostki)) || AreNotAllowedGUIsActive()) return;
  const Tessaro* game = Game();
  const Etap* stage = game->currEtap.get();
  if (!guiTutorial || !stage || !stage->sphereAktywny || !game->cameraMenu) return;
  const engine::Vector2 target =
      CanvasPosition(game->cameraMenu.get(), stage->sphereAktywny->position());
  engine::Vector2 hand = guiTutorial->HandPosition();
  const engine::Vector2 way = target - hand;
  // Normalizing a zero vector gives NaN, so a hand exactly on the target is left where it is.
  if (glm::length(way) > 0) {
    // At 60 frames per second a step is 500 / 60, about 8.3 units, well under the 20 units of
    // TapDistance.
    hand += glm::normalize(way) * HandSpeed * engine::Time::deltaTime();
    guiTutorial->SetHandPosition(hand);
  }
  if (glm::length(target - hand) < TapDistance && !tap) {
    guiTutorial->Burst(200, 3, 0.05f);
    tap = true;
    Invoke("HideHand", HideHandDelay);
  } else {
    tap = false;
  }
}

void TutorialKostkaMenu::HideHand() {
  if (!guiTutorial) return;
  guiTutorial->ParkHand();
  guiTutorial->SetEmission(0, 0);
}
