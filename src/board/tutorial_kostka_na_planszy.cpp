/*
 * Picks an empty field and a cube with the same litera, then repeats a tween of the hand from the
 * cube to the field. Tick does the set-up once the game screen is free and the delay has passed,
 * and animStarted keeps later ticks out. Reka, called by name on a timer, computes both positions
 * afresh for each drag.
 */
#include "board/tutorial_kostka_na_planszy.h"

#include "board/gui_tutorial1.h"
#include "board/kostka.h"
#include "board/pole.h"
#include "game/gdzie_jestesmy.h"
#include "game/tessaro.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

ENGINE_REGISTER(TutorialKostkaNaPlanszy, Tutorial) {
  ENGINE_FIELD(pole);
  ENGINE_FIELD(kostka);
  ENGINE_METHOD(Reka);
}

void TutorialKostkaNaPlanszy::Tick() {
  if (animStarted || !At(static_cast<int>(GdzieJestesmy::Gra)) || AreNotAllowedGUIsActive()) {
    return;
  }
  if (!(engine::Time::time() - timeStart > DelayBeforeHand)) return;
  const Tessaro* game = Game();
  pole = FirstEmptyField(pole.get());
  if (pole && game->kostki) {
    for (const auto& child : game->kostki->children()) {
      auto* k = child->GetComponent<Kostka>();
      if (k && k->litera == pole->litera) {
        kostka = k;
        break;
      }
    }
  }
  ShowOverlay();
  if (guiTutorial && kostka) {
    guiTutorial->SetHandPosition(
        CanvasPosition(game->cameraPlansza.get(), kostka->node()->position()));
  }
  animStarted = true;
  if (guiTutorial) guiTutorial->SetEmission(20, 0.1f);
  // The period of 2.1 s outlasts the 2 s tween by 0.1 s, so one drag ends before the next takes
  // over the hand.
  InvokeRepeating("Reka", 0, RekaRepeat);
}

void TutorialKostkaNaPlanszy::Reka() {
  const Tessaro* game = Game();
  if (!pole || !kostka || !game || !guiTutorial) return;
  const engine::Camera* camera = game->cameraPlansza.get();
  const engine::Vector2 from = CanvasPosition(camera, kostka->node()->position());
  const engine::Vector2 to = CanvasPosition(camera, pole->node()->position());
  // The tween's callback runs after this method has returned, so it holds its own reference and
  // tests it each time.
  engine::Ref<GUI_Tutorial1> overlay = guiTutorial;
  engine::Tween::Value(this, from, to, RekaDuration, [overlay](engine::Vector2 p) {
    if (overlay) overlay->SetHandPosition(p);
  });
}
