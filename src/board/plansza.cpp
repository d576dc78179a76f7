// The board: tilt under a drag, the explosion pool, the auto-solve key.
#include "board/plansza.h"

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

void Plansza::OnDisable() { touches_.Unsubscribe(); }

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
}

void Plansza::touchBeganHandler(const engine::TouchPoint&) {}
void Plansza::touchCancelledhandler(const engine::TouchPoint&) {}
void Plansza::touchEndedHandler(const engine::TouchPoint&) {}

void Plansza::touchMovedhandler(const engine::TouchPoint& touch) {
  Tessaro* t = Tessaro::instance();
  engine::Node* pivot = nullObrotow.get();
  if (!t || !pivot || t->gdzieJestesmy != GdzieJestesmy::Gra) return;
  const engine::Vector2 d = touch.position - touch.previousPosition;
  const float dt = engine::Time::deltaTime();
  // A vertical drag tilts three times as strongly as a sideways drag turns.
  pivot->Rotate(engine::Vector3(d.y * nullSpeed * dt * -3, 0, d.x * nullSpeed * dt), true);
}
