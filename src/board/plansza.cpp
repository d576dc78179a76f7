// The board: tilt under a drag and the ease back to level, the explosion pool, the
// auto-solve key.
#include "board/plansza.h"

#include <algorithm>
#include <cmath>

#include "board/camera_rotator_kwb.h"
#include "board/fire_filies.h"
#include "game/tessaro.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/gesture/raw_touch_gesture.h"
#include "platform/input/input.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"

ENGINE_REGISTER(Plansza, engine::Component) {
  ENGINE_FIELD(nullObrotow);
  ENGINE_FIELD(widok);
  ENGINE_FIELD(ziemia);
  ENGINE_FIELD(ziemiaMR);
  ENGINE_FIELD(magicHeal);
  ENGINE_FIELD(nullSpeed);
  ENGINE_FIELD(vignette);
  ENGINE_FIELD(fireFlies);
  ENGINE_FIELD(energyExplosion);
}

engine::Node* Plansza::EnergyExplosion(std::size_t index) const {
  return index < energyExplosions.size() ? energyExplosions[index].get() : nullptr;
}

void Plansza::ZgasEksplozje() {
  for (const engine::Ref<engine::Node>& fx : energyExplosions)
    if (engine::Node* n = fx.get()) n->SetActive(false);
}

engine::Vector2 Plansza::Obrot() const {
  const engine::Node* pivot = nullObrotow.get();
  if (!pivot) return {0, 0};
  const engine::Vector3 e = pivot->localEulerAngles();
  return {CameraRotatorKWB::WrapAngle(e.x), CameraRotatorKWB::WrapAngle(e.z)};
}

void Plansza::UstawObrot(float tilt, float turn) {
  if (engine::Node* pivot = nullObrotow.get())
    pivot->SetLocalEulerAngles(engine::Vector3(std::clamp(tilt, kTiltMin, kTiltMax), 0,
                                               std::clamp(turn, -kTurnMax, kTurnMax)));
}

engine::Tween Plansza::Przechyl(float tilt, float seconds, engine::Object* holder) {
  holder_ = holder;
  const float from = Obrot().x;
  engine::Ref<Plansza> self(this);
  return engine::Tween::Value(this, from, tilt, seconds,
                              [self](float x) {
                                if (Plansza* p = self.get()) p->UstawObrot(x, p->Obrot().y);
                              })
      .SetEase(engine::Ease::OutCubic);
}

void Plansza::Pusc(engine::Object* holder) {
  if (holder_.get() == holder) holder_ = nullptr;
}

void Plansza::OnEnable() {
  audioKlocek = GetComponent<engine::AudioSource>();
  // The knock is one of the game's built-in effects; scene files name no sound files, so
  // the source takes it here when the content gave it none.
  if (engine::AudioSource* s = audioKlocek.get(); s && !s->clip)
    s->clip = engine::Resources::TryLoad<engine::AudioClip>(kKnockClip).asset;
  gesture = ziemia ? ziemia->GetComponent<engine::RawTouchGesture>() : nullptr;
  if (engine::RawTouchGesture* g = gesture.get()) {
    touches_.Subscribe(*g, this, &Plansza::touchBeganHandler, &Plansza::touchMovedhandler,
                       &Plansza::touchCancelledhandler, &Plansza::touchEndedHandler);
  }
  // Out of sight until a hint calls for it.
  if (engine::ParticleSystem* ps = magicHeal.get())
    ps->node()->SetLocalPosition(engine::Vector3(0, 0, -10));
}

void Plansza::OnDisable() {
  touches_.Unsubscribe();
  fingers_ = 0;  // a finger on a hidden board never lifts from it
}

void Plansza::Start() {
  engine::Screen::SetOrientation(engine::ScreenOrientation::AutoRotation);
  if (engine::Node* wzor = energyExplosion.get()) {
    for (int i = 0; i < kEnergyExplosions; ++i)
      energyExplosions.emplace_back(engine::Instantiate(wzor, wzor->parent()));
  }
}

void Plansza::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::U)) {
    engine::Debug::Log("UlozSam");
    if (Tessaro* t = Tessaro::instance()) t->UlozSam();
  }
  // Let go: back to level, smoothly whatever the frame length.
  if (fingers_ > 0 || holder_) return;
  const engine::Vector2 a = Obrot();
  if (a.x == 0 && a.y == 0) return;
  const float keep = std::exp(-kEaseBackRate * engine::Time::deltaTime());
  auto ease = [keep](float v) { return std::abs(v) < 0.05f ? 0.0f : v * keep; };
  UstawObrot(ease(a.x), ease(a.y));
}

void Plansza::LateUpdate() {
  // The view turns against the pivot, about the board's middle: on the screen the whole
  // board turns as the pivot says.
  engine::Node* pivot = nullObrotow.get();
  if (engine::Node* rig = widok.get(); rig && pivot)
    rig->SetLocalRotation(glm::inverse(pivot->localRotation()));
}

void Plansza::touchBeganHandler(const engine::TouchPoint&) { ++fingers_; }
void Plansza::touchCancelledhandler(const engine::TouchPoint&) {
  fingers_ = std::max(0, fingers_ - 1);
}
void Plansza::touchEndedHandler(const engine::TouchPoint&) { fingers_ = std::max(0, fingers_ - 1); }

void Plansza::touchMovedhandler(const engine::TouchPoint& touch) {
  Tessaro* t = Tessaro::instance();
  engine::Node* pivot = nullObrotow.get();
  if (!t || !pivot || t->gdzieJestesmy != GdzieJestesmy::Gra) return;
  const engine::Vector2 d = touch.position - touch.previousPosition;
  const float dt = engine::Time::deltaTime();
  // A vertical drag tilts three times as strongly as a sideways drag turns; the board
  // stops at the ends of its range.
  const engine::Vector2 a = Obrot();
  UstawObrot(a.x + d.y * nullSpeed * dt * -3, a.y + d.x * nullSpeed * dt);
}
