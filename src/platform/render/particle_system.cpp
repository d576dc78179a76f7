#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/time.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;  // units per second squared
using PS = ParticleSystem;
}  // namespace

ENGINE_REGISTER(ParticleSystem, Component) {
  ENGINE_FIELD(main);
  ENGINE_FIELD(emission);
  ENGINE_FIELD(shape);
  ENGINE_FIELD(sizeOverLifetime);
  ENGINE_FIELD(colorOverLifetime);
  ENGINE_FIELD(material);
  ENGINE_FIELD(randomSeed);
  type.Method("Play", static_cast<void (PS::*)()>(&PS::Play));
  type.Method("Stop", static_cast<void (PS::*)()>(&PS::Stop));
  type.Method("Clear", static_cast<void (PS::*)()>(&PS::Clear));
}

void ParticleSystem::Awake() {
  // Each system draws from its own generator, so effects never shift the game's random
  // sequence; the default seed depends only on the object, so runs repeat. A seed set
  // later takes over from the next emission.
  if (seeded_ && randomSeed == appliedSeed_) return;
  rng_.seed(randomSeed != 0 ? randomSeed
                            : static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u + 1u);
  appliedSeed_ = randomSeed;
  seeded_ = true;
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake && !playing_) Play(false);
}

void ParticleSystem::Update() { Step(static_cast<float>(Time::deltaTime())); }

std::vector<ParticleSystem*> ParticleSystem::Systems(bool withChildren) {
  if (!withChildren) return {this};
  return node()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* s : Systems(withChildren)) {
    s->Awake();
    // A new cycle unless it is paused or still emitting: a stopped system, and one whose
    // cycle is over while its last particles still show (a burst played again), start
    // from time 0.
    if (!s->paused_ && !s->emitting_) {
      s->time_ = 0;
      s->emitDebt_ = 0;
    }
    s->playing_ = true;
    s->emitting_ = true;
    s->paused_ = false;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* s : Systems(withChildren)) {
    s->playing_ = false;
    s->emitting_ = false;
    s->paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s->particles_.clear();
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* s : Systems(withChildren)) {
    if (!s->playing_) continue;
    s->paused_ = true;
    s->playing_ = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* s : Systems(withChildren)) s->particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Awake();
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  if (particleCount() >= main.maxParticles) return;
  std::uniform_real_distribution<float> u01(0.0f, 1.0f);
  constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
  Vector3 pos{0, 0, 0};
  Vector3 dir{0, 0, 1};
  if (shape.enabled) {
    switch (shape.shapeType) {
      case ParticleSystemShapeType::Sphere:
      case ParticleSystemShapeType::Hemisphere: {
        float z = u01(rng_) * 2.0f - 1.0f;
        float a = u01(rng_) * kTau;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
        if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::abs(dir.z);
        pos = dir * (shape.radius * std::cbrt(u01(rng_)));
        break;
      }
      case ParticleSystemShapeType::Cone: {
        // From a disc in the node's x-y plane, opening by `angle` at the rim, along +z.
        float a = u01(rng_) * kTau;
        float f = std::sqrt(u01(rng_));
        pos = {std::cos(a) * f * shape.radius, std::sin(a) * f * shape.radius, 0};
        float tilt = glm::radians(shape.angle) * f;
        dir = {std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt), std::cos(tilt)};
        break;
      }
      case ParticleSystemShapeType::Box:
        pos = {(u01(rng_) - 0.5f) * shape.boxSize.x, (u01(rng_) - 0.5f) * shape.boxSize.y,
               (u01(rng_) - 0.5f) * shape.boxSize.z};
        break;
      case ParticleSystemShapeType::Circle: {
        float a = u01(rng_) * kTau;
        float f = std::sqrt(u01(rng_));
        dir = {std::cos(a), std::sin(a), 0};
        pos = dir * (f * shape.radius);
        break;
      }
    }
  }
  Particle p;
  float speed = main.startSpeed.Evaluate(rng_);
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
    p.position = node()->TransformPoint(pos);
    p.velocity = node()->TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.startSize = p.size = main.startSize.Evaluate(rng_);
  p.startLifetime = p.remainingLifetime = std::max(1e-4f, main.startLifetime.Evaluate(rng_));
  p.startColor = p.color = main.startColor;
  p.rotation = main.startRotation.Evaluate(rng_);
  p.randomSeed = static_cast<std::uint32_t>(rng_());
  if (sizeOverLifetime.enabled) p.size = p.startSize * sizeOverLifetime.start;
  if (colorOverLifetime.enabled) {
    const Color& c = colorOverLifetime.start;
    p.color = {p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b,
               p.startColor.a * c.a};
  }
  particles_.push_back(p);
}

void ParticleSystem::Step(float seconds) {
  if (paused_ || seconds <= 0) return;
  Awake();
  const float dt = seconds * main.simulationSpeed;

  // Age and move what is alive; particles whose time ran out (also those set to 0 by
  // SetParticles) go.
  const Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    float age =
        p.startLifetime > 0 ? math::Clamp01(1.0f - p.remainingLifetime / p.startLifetime) : 1.0f;
    // Without a ramp the current size and colour stay as they are (also as written back).
    if (sizeOverLifetime.enabled)
      p.size = p.startSize *
               (sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * age);
    if (colorOverLifetime.enabled) {
      Color c = Lerp(colorOverLifetime.start, colorOverLifetime.end, age);
      p.color = {p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b,
                 p.startColor.a * c.a};
    }
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

  if (!playing_) return;
  const float before = time_;
  time_ += dt;
  if (emitting_ && emission.enabled) {
    // Emission runs on the cycle's clock, which starts after the start delay.
    const float t0 = before - main.startDelay, t1 = time_ - main.startDelay;
    if (t1 > 0) {
      float active = t1 - std::max(t0, 0.0f);
      if (!main.loop) active = std::max(0.0f, std::min(t1, main.duration) - std::max(t0, 0.0f));
      emitDebt_ += std::max(0.0f, emission.rateOverTime.Evaluate(rng_)) * active;
      auto owed = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(owed);
      for (int i = 0; i < owed; ++i) SpawnOne();
      // A burst at cycle time b.time fires in the step whose [a, t1) holds it, once per cycle
      // of a looping system.
      const float a = std::max(t0, 0.0f);
      for (const Burst& b : emission.bursts) {
        if (main.loop && main.duration > 0) {
          float k = std::max(0.0f, std::ceil((a - b.time) / main.duration));
          for (float at = b.time + k * main.duration; at < t1; at += main.duration)
            if (at >= a) Emit(b.count);
        } else if (b.time >= a && b.time < t1) {
          Emit(b.count);
        }
      }
    }
    if (!main.loop && t1 >= main.duration) emitting_ = false;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  return GetParticles(out.data(), static_cast<int>(out.size()));
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
  int n = std::min(size, particleCount());
  for (int i = 0; i < n; ++i) out[i] = particles_[static_cast<std::size_t>(i)];
  return std::max(0, n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
  std::size_t n = size < 0 ? in.size() : std::min(in.size(), static_cast<std::size_t>(size));
  n = std::min(n, static_cast<std::size_t>(std::max(0, main.maxParticles)));
  particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) return p.position;
  return node()->TransformPoint(p.position);
}

}  // namespace engine
