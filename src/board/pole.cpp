// The field: takes cubes through its trigger, bursts, asks for the check, gives hints.
#include "board/pole.h"

#include "board/kostka.h"
#include "board/plansza.h"
#include "board/tutorial_controller.h"
#include "content/audio_manager.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/gesture/raw_touch_gesture.h"
#include "platform/gesture/tap_gesture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

using engine::Vector3;

ENGINE_REGISTER(Pole, engine::Component) {
  ENGINE_FIELD(litera);
  ENGINE_FIELD(blast);
  ENGINE_FIELD(collider);
  ENGINE_METHOD(MagicHealOn);
}

// The field starts empty, and a collider set by the content is kept; otherwise the node's own is
// used.
void Pole::Awake() {
  kostka = nullptr;
  if (!collider) collider = GetComponent<engine::BoxCollider>();
  // No hint while the word's fields are being built; play opens it again.
  if (Tessaro* t = Tessaro::instance()) t->podpowiedzDziala = true;
}

void Pole::OnEnable() {
  tapGesture = GetComponent<engine::TapGesture>();
  if (engine::TapGesture* g = tapGesture.get()) {
    // The handler holds a Ref, not the raw pointer: a tap that arrives after the field is gone
    // finds null and does nothing.
    engine::Ref<Pole> self(this);
    tapToken_ = g->tapped.Subscribe([self](const engine::TouchPoint& t) {
      if (Pole* p = self.get()) p->OnTapHandler(t);
    });
    // Remembers which gesture the token belongs to, so OnDisable unsubscribes there even if
    // tapGesture has been reassigned.
    subscribed_ = g;
  }
}

void Pole::OnDisable() {
  if (engine::TapGesture* g = subscribed_.get()) g->tapped.Unsubscribe(tapToken_);
  subscribed_ = nullptr;
}

// --- cubes coming and going ---

void Pole::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("kostka")) return;
  engine::Node* parent = other.node()->parent();
  Kostka* k = parent ? parent->GetComponent<Kostka>() : nullptr;
  if (k) Przyjmij(*k);
}

void Pole::Przyjmij(Kostka& k) {
  // The cube it holds touching the trigger anew (it was taken on being let go above it,
  // or its colliders were off a moment): it is in already, and may be on its way out.
  if (!k.rb || (kostka.get() == &k && k.pole.get() == this)) return;
  Tessaro* t = Tessaro::instance();
  const float w = t ? t->w : 1.0f;

  engine::Rigidbody* body = k.rb.get();
  body->mass = Kostka::kMassInField;
  body->drag = 0;
  const Vector3 here = node()->position();
  k.node()->SetPosition(Vector3(here.x, w * 0.5f, here.z));

  if (k.isDragging) {
    if (TutorialController* tc = TutorialController::instance())
      tc->Send("Completed", "TutorialKostkaNaPlanszy");
  }
  k.isDragging = false;
  // Facing the child, upright.
  k.node()->SetRotation(engine::math::Identity());
  body->SetVelocity(Vector3(0, 0, 0));
  body->SetAngularVelocity(Vector3(0, 0, 0));
  body->useGravity = true;
  k.force = Vector3(0, 0, 0);
  StartCoroutine(Blast());
  k.pole = this;
  if (AudioManager* am = AudioManager::instance()) am->Play("kostka_w_pole", 0, false, 1, 1);
  kostka = &k;
  if (t) t->Sprawdz();
}

void Pole::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("kostka")) return;
  // Whichever cube left, the field is empty now.
  if (Kostka* k = kostka.get()) k->pole = nullptr;
  kostka = nullptr;
}

// The scale grows by 10 per second: 0.15 s in it is 1.5, and the loop ends before it passes 3. The
// node is held by Ref because it may be destroyed between frames.
engine::Routine Pole::Blast() {
  engine::Node* b = blast.get();
  if (!b) co_return;
  engine::Ref<engine::Node> effect(b);
  b->SetActive(true);
  b->SetLocalScale(Vector3(0, 0, 0));
  co_await engine::NextFrame{};
  float elapsed = 0;
  while (true) {
    elapsed += engine::Time::deltaTime();
    if (elapsed >= kBlastSeconds) break;
    if (engine::Node* e = effect.get()) e->SetLocalScale(Vector3(elapsed * 10));
    co_await engine::NextFrame{};
  }
  if (engine::Node* e = effect.get()) e->SetActive(false);
}

// --- the hint ---

void Pole::OnTapHandler(const engine::TouchPoint&) {
  Tessaro* t = Tessaro::instance();
  // Without a controller or stage the field counts as stage 1. A stage equal to the limit still
  // gives the hint; the next one does not.
  const int n = t && t->currEtap ? t->currEtap->etap : 1;
  if (n > Tessaro::tutorialPolePodowiedzDoEtapu) {
    engine::Debug::Log("Podpowiedz nie dziala dla etapow > " +
                       std::to_string(Tessaro::tutorialPolePodowiedzDoEtapu));
    return;
  }
  engine::Debug::Log("Podpowiedz, pole litery: " + litera);
  StartCoroutine(Podpowiedz());
}

void Pole::MagicHealOn() {
  Tessaro* t = Tessaro::instance();
  Plansza* board = t ? t->plansza.get() : nullptr;
  if (engine::ParticleSystem* ps = board ? board->magicHeal.get() : nullptr) {
    // Stopped first, so that Play begins a new run even while the last one is going.
    ps->Stop();
    ps->Play();
  }
}

engine::Routine Pole::Podpowiedz() {
  Tessaro* t = Tessaro::instance();
  if (!t || t->podpowiedzDziala) {
    co_await engine::NextFrame{};
    co_return;
  }
  t->podpowiedzDziala = true;
  if (TutorialController* tc = TutorialController::instance())
    tc->Send("Completed", "TutorialPolePodpowiedz");

  const Vector3 here = node()->position();
  engine::Ref<Plansza> boardRef(t->plansza.get());
  if (Plansza* board = boardRef.get()) {
    if (engine::ParticleSystem* ps = board->magicHeal.get()) ps->node()->SetPosition(here);
    MagicHealOn();
    // The board leans towards the child and cannot be turned until it has; it stays
    // leaning while the letter is shown.
    const float remembered = board->nullSpeed;
    board->nullSpeed = 0;
    board->Przechyl(kHintTilt, 2, this).OnComplete([boardRef, remembered] {
      if (Plansza* p = boardRef.get()) p->nullSpeed = remembered;
    });
  }

  // The ghost of the letter: rises, turns and sinks back. It is only a picture: no body,
  // no collider, no touch and no cube behaviour, so no field, finger or contact sees it.
  engine::Ref<engine::Node> ghost;
  if (Kostka* k = t->NowaKostka(litera, Vector3(here.x, t->w * 0.5f, here.z), t->currEtap.get())) {
    engine::Node* g = k->node();
    ghost = g;
    for (engine::Collider* c : g->GetComponentsInChildren<engine::Collider>(true))
      engine::DestroyImmediate(c);
    if (engine::Rigidbody* rb = g->GetComponent<engine::Rigidbody>()) engine::DestroyImmediate(rb);
    if (engine::RawTouchGesture* touch = g->GetComponent<engine::RawTouchGesture>())
      engine::DestroyImmediate(touch);
    engine::DestroyImmediate(k);
    g->name = "Podpowiedz " + litera;
    const Vector3 s = g->localScale();
    g->SetLocalScale(Vector3(0, 0, 0));
    engine::Tween::Scale(g, s * 0.5f, 1).SetEase(engine::Ease::OutCubic);
    engine::Tween::Move(g, Vector3(here.x, 2, here.z), 1).SetEase(engine::Ease::OutCubic);
    engine::Tween::RotateLocal(g, engine::math::Euler(180, 90, 90), 2);
    engine::Tween::Move(g, Vector3(here.x, 0, here.z), 1)
        .SetDelay(1)
        .SetEase(engine::Ease::InCubic);
    engine::Tween::Scale(g, Vector3(0, 0, 0), 1).SetDelay(1).SetEase(engine::Ease::InCubic);
  }

  if (Prefs::GetString(Prefs::Lang).value_or("") != "HI") {
    t->Lektor("letter");
    co_await engine::WaitSeconds{t->DlugoscFrazy() + 0.3f};
    t = Tessaro::instance();
    if (!t) co_return;
  }
  t->Lektor(litera);
  co_await engine::WaitSeconds{kHintLetterSeconds};

  if (engine::Node* g = ghost.get()) engine::Destroy(g);
  if (Plansza* board = boardRef.get()) board->Pusc(this);
  if (Tessaro* again = Tessaro::instance()) again->podpowiedzDziala = false;
  co_await engine::NextFrame{};
}
