/*
 * Runs a looping coroutine that sends the hand from its parked place to an empty field and taps
 * there, on stages up to a limit. Tick starts the loop, and each round of Reka checks its
 * conditions again before it starts the next. The two share animStarted: while it is true Tick
 * stays out, and StopReka clears it so that Tick can choose a field again.
 */
#include "board/tutorial_pole_podpowiedz.h"

#include "board/gui_tutorial1.h"
#include "board/kostka.h"
#include "board/pole.h"
#include "game/etap.h"
#include "game/gdzie_jestesmy.h"
#include "game/tessaro.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

ENGINE_REGISTER(TutorialPolePodpowiedz, Tutorial) {
  ENGINE_FIELD(pole);
  ENGINE_METHOD(StartAnimation);
}

bool TutorialPolePodpowiedz::StageAllowsHint() {
  const Tessaro* game = Game();
  return game && game->currEtap && game->currEtap->etap <= Tessaro::tutorialPolePodowiedzDoEtapu;
}

void TutorialPolePodpowiedz::FirstFrame() { Invoke("StartAnimation", StartWindow); }

// Closes the start window: from here Tick returns early until StopReka clears the flag.
void TutorialPolePodpowiedz::StartAnimation() { animStarted = true; }

void TutorialPolePodpowiedz::Tick() {
  if (animStarted || AreNotAllowedGUIsActive()) return;
  if (!(engine::Time::time() - timeStart > StartWindow) ||
      !At(static_cast<int>(GdzieJestesmy::Gra)) || !StageAllowsHint()) {
    return;
  }
  pole = FirstEmptyField(pole.get());
  ShowOverlay();
  animStarted = true;
  StartCoroutine("Reka", Reka());
}

void TutorialPolePodpowiedz::StopReka() {
  StopCoroutine("Reka");
  animStarted = false;
}

engine::Routine TutorialPolePodpowiedz::Reka() {
  if (!StageAllowsHint()) {
    StopReka();
    if (guiTutorial) {
      guiTutorial->ParkHand();
      guiTutorial->SetEmission(0, 0);
    }
    co_return;
  }
  if (!guiTutorial) {
    StopReka();
    co_return;
  }
  guiTutorial->ParkHand();
  guiTutorial->SetEmission(0, 0);
  const Tessaro* game = Game();
  if (!pole || !pole->node()->activeInHierarchy() || pole->kostka || !game) {
    // The next frame's check picks another empty field.
    StopReka();
    co_return;
  }
  engine::Ref<GUI_Tutorial1> overlay = guiTutorial;
  const engine::Vector2 target =
      CanvasPosition(game->cameraPlansza.get(), pole->node()->position());
  engine::Tween::Value(this, GUI_Tutorial1::HandParked, target, TravelDuration,
                       [overlay](engine::Vector2 p) {
                         if (overlay) overlay->SetHandPosition(p);
                       });
  // The travel takes 2 s, so the hand has rested on the field for 0.1 s when it taps. With the 0.4
  // s pause a round lasts about 2.5 s.
  co_await engine::WaitSeconds{TapAt};
  if (overlay) overlay->Burst(200, 3, 0.05f);
  co_await engine::WaitSeconds{PauseAfterTap};
  // Each round is a new coroutine under the same name, the one StopReka stops by.
  StartCoroutine("Reka", Reka());
}
