/*
 * Finds tutorials by the name of their node and runs them by switching that node on or off. Awake
 * restores each passed flag from Prefs and leaves every listed tutorial off; starting, messaging
 * and the queries by name then go through Find, while the group operations walk the list
 * themselves. Empty entries in the list are skipped.
 */
#include "board/tutorial_controller.h"

#include <string>

#include "board/gui_tutorial1.h"
#include "board/tutorial.h"
#include "game/prefs.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"

ENGINE_REGISTER(TutorialController, engine::Component) {
  ENGINE_FIELD(tutorials);
  ENGINE_METHOD(TurnOffStartedTutorials);
  ENGINE_METHOD(AllTutorialsSetActive);
}

namespace {
engine::SingletonRef<TutorialController> g_instance;
}  // namespace

TutorialController* TutorialController::instance() { return g_instance.Get(); }

Tutorial* TutorialController::Find(std::string_view name) {
  for (const engine::Ref<Tutorial>& t : tutorials) {
    if (t && t->node()->name == name) return t.get();
  }
  engine::Debug::LogWarning("Nie ma tutoriala o nazwie: " + std::string(name), node());
  return nullptr;
}

void TutorialController::Awake() {
  for (const engine::Ref<Tutorial>& t : tutorials) {
    if (!t) continue;
    // The node's name doubles as the Prefs key, so renaming a node loses its saved passed state.
    t->passed = Prefs::GetBool(t->node()->name);
    t->node()->SetActive(false);
  }
}

void TutorialController::StartTutorial(std::string_view name) {
  if (Tutorial* t = Find(name)) t->node()->SetActive(true);
}

void TutorialController::Send(std::string_view message, std::string_view name) {
  Tutorial* t = Find(name);
  // Find also returns tutorials that are off, so the active check is what drops a message to one
  // that is not running.
  if (t && t->node()->activeInHierarchy()) t->CallMethod(message);
}

bool TutorialController::IfPassed(std::string_view name) {
  const Tutorial* t = Find(name);
  return t && t->passed;
}

bool TutorialController::IfTutorialIsAnimating(std::string_view name) {
  const Tutorial* t = Find(name);
  return t && t->node()->activeInHierarchy() && t->animStarted;
}

bool TutorialController::IfAnyIsAnimating() {
  for (const engine::Ref<Tutorial>& t : tutorials) {
    if (t && t->node()->activeInHierarchy() && t->animStarted) return true;
  }
  return false;
}

bool TutorialController::IfAnyTutorialIsAnimating() { return IfAnyIsAnimating(); }

void TutorialController::TurnOffStartedTutorials() {
  for (const engine::Ref<Tutorial>& t : tutorials) {
    // Tests the node's own switch, so a tutorial that is on under an inactive parent is switched
    // off as well.
    if (!t || !t->node()->activeSelf()) continue;
    t->node()->SetActive(false);
    if (t && t->guiTutorial) t->guiTutorial->Hide();
  }
}

void TutorialController::AllTutorialsSetActive(bool active) {
  for (const engine::Ref<Tutorial>& t : tutorials) {
    if (t) t->node()->SetActive(active);
  }
}
