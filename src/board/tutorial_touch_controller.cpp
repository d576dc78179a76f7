/*
 * Pushes the menu rig along x until it is far enough past the stage's marker, then shows the
 * overlay and triggers the hand's animation. From then on it waits for the menu camera to come
 * near the marker, starts the next tutorial and completes this one. animStarted separates these
 * two phases of Tick.
 */
#include "board/tutorial_touch_controller.h"

#include <cmath>

#include "board/gui_tutorial1.h"
#include "board/tutorial_controller.h"
#include "game/etap.h"
#include "game/gdzie_jestesmy.h"
#include "game/tessaro.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/animator.h"

ENGINE_REGISTER(TutorialTouchController, Tutorial) {}

void TutorialTouchController::FirstFrame() {
  if (!guiTutorial) return;
  if (engine::Animator* a = guiTutorial->GetAnimator()) a->SetEnabled(true);
}

void TutorialTouchController::Tick() {
  if (!At(static_cast<int>(GdzieJestesmy::MenuKostki)) || AreNotAllowedGUIsActive() || passed) {
    return;
  }
  Tessaro* game = Game();
  engine::Node* rig = game->touchController.get();
  const Etap* stage = game->currEtap.get();
  if (!rig || !stage || !stage->sphereAktywny) return;
  const float markerX = stage->sphereAktywny->position().x;
  if (!animStarted) {
    if (auto* body = rig->GetComponent<engine::Rigidbody>()) {
      body->AddForce(engine::Vector3(DriftForce * engine::Time::deltaTime(), 0, 0));
    }
    // The difference is signed, so only drift towards larger x counts: with the marker at 10 the
    // hand appears once the rig is beyond 14.
    if (rig->position().x - markerX > DriftBeforeHand) {
      ShowOverlay();
      if (guiTutorial) {
        if (engine::Animator* a = guiTutorial->GetAnimator()) {
          a->SetEnabled(true);
          a->SetTrigger("tTouchController");
        }
      }
      animStarted = true;
      timeStart = engine::Time::time();
    }
    return;
  }
  if (!game->cameraMenu) return;
  // Here the camera is measured, not the rig, and either side counts: with the marker at 10, any x
  // between 9 and 11 passes.
  if (std::abs(game->cameraMenu->node()->position().x - markerX) < PassDistance) {
    if (TutorialController* tutorials = TutorialController::instance()) {
      tutorials->StartTutorial("TutorialKostkaMenu");
    }
    Completed();
  }
}
