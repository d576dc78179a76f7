/*
 * Turns its node a little every frame and answers a tap on it by starting a stage. The tap handler
 * is subscribed only while the component is enabled, with tapToken_ linking the subscription to
 * its removal. A tap passes its checks in order: interface element under the pointer, menu state,
 * unlocked stage. Only then do the stars, the stage task and the tutorial follow.
 */
#include "board/kostka_menu.h"

#include <glm/geometric.hpp>

#include "board/gwiazdki.h"
#include "board/tutorial_controller.h"
#include "content/audio_manager.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/event_system.h"
#include "util/extensions.h"

ENGINE_REGISTER(KostkaMenu, engine::Component) {
  ENGINE_FIELD(speed);
  ENGINE_FIELD(etap);
}

namespace {
// The spin axis in the cube's own frame: a diagonal, so every face comes round.
const engine::Vector3 kSpinAxis = glm::normalize(engine::Vector3(1, 1, 0));
}  // namespace

void KostkaMenu::Awake() {
  mf = GetComponent<engine::MeshFilter>();
  mr = GetComponent<engine::MeshRenderer>();
}

void KostkaMenu::OnEnable() {
  tapGesture = GetComponent<engine::TapGesture>();
  if (engine::TapGesture* tap = tapGesture.get()) {
    tapToken_ = tap->tapped.Subscribe([this](const engine::TouchPoint& t) { OnTapHandler(t); });
  }
}

void KostkaMenu::OnDisable() {
  if (engine::TapGesture* tap = tapGesture.get(); tap && tapToken_ != 0) {
    tap->tapped.Unsubscribe(tapToken_);
  }
  // Zero stands for no subscription, so a second disable in a row unsubscribes nothing.
  tapToken_ = 0;
}

void KostkaMenu::Update() {
  engine::Node* n = node();
  // The step is multiplied on the right, which applies it in the cube's own frame. At the default
  // speed a full turn takes 360 / 10 = 36 seconds, whatever the frame rate.
  n->SetLocalRotation(n->localRotation() *
                      engine::math::AngleAxis(speed * engine::Time::deltaTime(), kSpinAxis));
}

bool KostkaMenu::IsPointerOverUIObject() {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return false;
  const int touches = engine::Input::touchCount();
  const engine::Vector2 at =
      touches > 0 ? engine::Input::GetTouch(touches - 1).position : engine::Input::mousePosition();
  return !events->RaycastAll(at).empty();
}

void KostkaMenu::OnTapHandler(const engine::TouchPoint&) {
  if (IsPointerOverUIObject()) {
    engine::Debug::Log("Kliknelismy na element UI. Wiec ignorujemy dotyk KostkiMenu.");
    return;
  }
  // Played before the stage checks, so a tap on a locked stage's cube is still heard.
  if (AudioManager* audio = AudioManager::instance()) audio->Play("kostka_menu", 0, false, 1, 1);

  Tessaro* t = Tessaro::instance();
  if (!t || t->gdzieJestesmy != GdzieJestesmy::MenuKostki) return;
  if (!etap || !etap->aktywny) return;

  if (Gwiazdki* g = t->gwiazdki.get()) {
    Extensions::SetTransform(g->node(), node());
    g->Burst(100, 1);
  }
  // A cube kept under its stage takes the stage from there; under the menu node the parent
  // carries none and the cube keeps the stage the content gave it.
  if (engine::Node* parent = node()->parent()) {
    if (Etap* e = parent->GetComponent<Etap>()) etap = e;
  }
  t->taskNowyEtap = engine::Task(t->NowyEtap(etap), true, t);

  if (TutorialController* tc = TutorialController::instance()) {
    tc->Send("Completed", "TutorialKostkaMenu");
    // Index 1 needs at least two entries; a shorter list is left alone.
    if (tc->tutorials.size() > 1) {
      if (Tutorial* tut = tc->tutorials[1].get()) tut->passed = true;
    }
  }
}
