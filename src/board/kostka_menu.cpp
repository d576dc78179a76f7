#include "board/kostka_menu.h"

#include <glm/geometric.hpp>

#include "board/gwiazdki.h"
#include "board/hue_rotator.h"
#include "board/tutorial_controller.h"
#include "content/audio_manager.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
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
  const bool locked = !etap || !etap->aktywny;
  if (locked != looksLocked_) ShowLocked(locked);
  engine::Node* n = node();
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

// The cube's own copy of its material slot 0 (what a hue rotator turns too) takes the
// shade; the letter cubes, made only for unlocked stages, copy it back at full colour.
void KostkaMenu::ShowLocked(bool locked) {
  looksLocked_ = locked;
  if (HueRotator* hue = GetComponent<HueRotator>()) hue->SetEnabled(!locked);
  engine::MeshRenderer* r = mr.get();
  if (!r || r->sharedMaterials().empty()) return;
  const std::shared_ptr<engine::Material> m = r->material();
  if (!m || !m->HasProperty("_Color")) return;
  if (locked) {
    colorUnlocked_ = m->GetColor("_Color");
    const float k = kLockedShade;
    m->SetColor("_Color", {colorUnlocked_.r * k, colorUnlocked_.g * k, colorUnlocked_.b * k,
                           colorUnlocked_.a});
  } else {
    m->SetColor("_Color", colorUnlocked_);
  }
}

void KostkaMenu::Shake() {
  if (shaking_) return;  // a second tap while it shakes leaves it to end where it began
  shaking_ = true;
  engine::Node* n = node();
  const engine::Vector3 home = n->localPosition();
  const engine::Vector3 side = n->parent() ? engine::Vector3(1, 0, 0) / n->parent()->lossyScale().x
                                           : engine::Vector3(1, 0, 0);
  const float step = kShakeDuration / 4;
  const float a = kShakeAmplitude;
  engine::Tween::MoveLocal(n, home + side * a, step);
  engine::Tween::MoveLocal(n, home - side * a, step * 2).SetDelay(step);
  engine::Tween::MoveLocal(n, home, step)
      .SetDelay(step * 3)
      .OnComplete([self = engine::Ref<KostkaMenu>(this), home] {
        if (!self) return;
        self->node()->SetLocalPosition(home);
        self->shaking_ = false;
      });
}

void KostkaMenu::OnTapHandler(const engine::TouchPoint&) {
  if (IsPointerOverUIObject()) {
    engine::Debug::Log("Kliknelismy na element UI. Wiec ignorujemy dotyk KostkiMenu.");
    return;
  }
  Tessaro* t = Tessaro::instance();
  const bool locked = !etap || !etap->aktywny;
  const bool inMenu = t && t->gdzieJestesmy == GdzieJestesmy::MenuKostki;
  if (AudioManager* audio = AudioManager::instance())
    audio->Play("kostka_menu", 0, false, 1, locked && inMenu ? kLockedPitch : 1);
  if (!inMenu) return;
  if (locked) {
    Shake();
    return;
  }
  // Two cubes tapped in one frame: the first one's drive-in wins (it changes the location
  // only when its routine begins, a frame later).
  if (t->taskNowyEtap.Running()) return;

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
    if (tc->tutorials.size() > 1) {
      if (Tutorial* tut = tc->tutorials[1].get()) tut->passed = true;
    }
  }
}
