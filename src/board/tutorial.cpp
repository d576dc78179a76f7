/*
 * Provides the life cycle that concrete tutorials fill in through FirstFrame and Tick. Enabling
 * arms the first frame, Update runs the hooks, and Completed stores the result and switches the
 * node off. The flag passed keeps a finished tutorial from starting again.
 */
#include "board/tutorial.h"

#include "board/gui_tutorial1.h"
#include "board/kostka.h"
#include "board/pole.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "screens/gui_plansza.h"
#include "screens/guis.h"

ENGINE_REGISTER(Tutorial, engine::Component) {
  ENGINE_FIELD(timeStart);
  ENGINE_FIELD(animStarted);
  ENGINE_FIELD(passed);
  ENGINE_FIELD(notAllowedGUIs);
  ENGINE_FIELD(guiTutorial);
  ENGINE_METHOD(Completed);
}

Tessaro* Tutorial::Game() { return Tessaro::instance(); }

// Takes the location as an int because the header only forward-declares Tessaro and does not know
// its enum. Without a controller the answer is false.
bool Tutorial::At(int location) {
  const Tessaro* game = Game();
  return game && static_cast<int>(game->gdzieJestesmy) == location;
}

void Tutorial::ShowOverlay() {
  if (guiTutorial) guiTutorial->Show();
}

void Tutorial::HideOverlay() {
  if (guiTutorial) guiTutorial->Hide();
}

// With the first field filled and the second empty, the second is returned; without a controller,
// `current` comes back.
Pole* Tutorial::FirstEmptyField(Pole* current) {
  const Tessaro* game = Game();
  if (!game) return current;
  for (const engine::Ref<Pole>& p : game->pola) {
    if (p && !p->kostka) return p.get();
  }
  return current;
}

engine::Vector2 Tutorial::CanvasPosition(const engine::Camera* camera,
                                         const engine::Vector3& world) const {
  return guiTutorial ? guiTutorial->CanvasPosition(camera, world) : GUI_Tutorial1::HandParked;
}

void Tutorial::Completed() {
  engine::Debug::Log("tutorial " + node()->name + " zaliczony", node());
  // The node's name is the preference key, so renaming the node loses the stored result.
  Prefs::SetBool(node()->name, true);
  Prefs::Save();
  animStarted = false;
  // Set before the node is switched off, so that a later OnEnable switches it straight off again.
  passed = true;
  if (guiTutorial) {
    if (engine::Animator* a = guiTutorial->GetAnimator()) a->SetEnabled(false);
  }
  HideOverlay();
  node()->SetActive(false);
}

bool Tutorial::AreNotAllowedGUIsActive() const {
  for (const engine::Ref<GUIplansza>& gui : notAllowedGUIs) {
    if (gui && gui->node()->activeSelf()) return true;
  }
  return false;
}

void Tutorial::Awake() {
  timeStart = engine::Time::time();
  if (GUIs* guis = GUIs::instance()) {
    if (engine::Node* overlay = guis->Get("Tutorial1")) {
      guiTutorial = overlay->GetComponent<GUI_Tutorial1>();
    }
  }
  if (guiTutorial) {
    if (engine::Animator* a = guiTutorial->GetAnimator()) a->SetEnabled(false);
  }
  if (passed) node()->SetActive(false);
}

void Tutorial::OnEnable() {
  if (passed) {
    node()->SetActive(false);
    return;
  }
  animStarted = false;
  firstFramePending_ = true;
}

void Tutorial::OnDisable() {
  animStarted = false;
  HideOverlay();
  // Stops whatever the tutorial still has scheduled, so nothing delayed acts on the hand after it
  // is hidden.
  engine::Tween::Cancel(node());
  CancelInvoke();
  StopAllCoroutines();
}

void Tutorial::Update() {
  if (firstFramePending_) {
    // Cleared before the call, so that an enable from within FirstFrame can arm it again. Tick
    // follows in the same frame.
    firstFramePending_ = false;
    FirstFrame();
  }
  Tick();
}
