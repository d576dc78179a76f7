// A particle system: emits particles at a rate and in bursts from a shape, moves them,
// ages them, and hands them to the renderer, which draws each one as a camera-facing
// square of its size. The simulation is plain engine code on game time, so it runs the same
// with every backend; tests and effects may read and rewrite the live particles.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"
#include "platform/render/material.h"
#include "platform/render/min_max_curve.h"
#include "platform/render/struct_codec.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 1, Cone = 2, Box = 3, Circle = 4 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Component {
  ENGINE_COMPONENT(ParticleSystem)

 public:
  struct Particle {
    Vector3 position{0, 0, 0};  // in the simulation space (node space when Local)
    Vector3 velocity{0, 0, 0};  // units per second
    float startSize = 1;
    float size = 1;  // current size: startSize times the size-over-lifetime factor
    float startLifetime = 1;
    float remainingLifetime = 1;  // seconds; 0 or less and the particle dies at the next step
    Color startColor = Color::White();
    Color color = Color::White();  // current colour
    float rotation = 0;            // degrees about the view axis
    std::uint32_t randomSeed = 0;
  };

  struct MainModule {
    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    float startDelay = 0;
    MinMaxCurve startLifetime = 5;
    MinMaxCurve startSpeed = 5;
    MinMaxCurve startSize = 1;
    MinMaxCurve startRotation = 0;
    Color startColor = Color::White();
    float gravityModifier = 0;  // times 9.81 units per second squared, downwards
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool playOnAwake = true;
    int maxParticles = 1000;
    static auto Fields() {
      using M = MainModule;
      return std::make_tuple(StructField("duration", &M::duration), StructField("loop", &M::loop),
                             StructField("startDelay", &M::startDelay),
                             StructField("startLifetime", &M::startLifetime),
                             StructField("startSpeed", &M::startSpeed),
                             StructField("startSize", &M::startSize),
                             StructField("startRotation", &M::startRotation),
                             StructField("startColor", &M::startColor),
                             StructField("gravityModifier", &M::gravityModifier),
                             StructField("simulationSpace", &M::simulationSpace),
                             StructField("simulationSpeed", &M::simulationSpeed),
                             StructField("playOnAwake", &M::playOnAwake),
                             StructField("maxParticles", &M::maxParticles));
    }
  };

  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 30;
    static auto Fields() {
      return std::make_tuple(StructField("time", &Burst::time),
                             StructField("count", &Burst::count));
    }
  };

  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10;  // particles per second
    std::vector<Burst> bursts;
    static auto Fields() {
      using M = EmissionModule;
      return std::make_tuple(StructField("enabled", &M::enabled),
                             StructField("rateOverTime", &M::rateOverTime),
                             StructField("bursts", &M::bursts));
    }
  };

  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;  // degrees, the cone's half opening
    float radius = 1;
    Vector3 boxSize{1, 1, 1};
    static auto Fields() {
      using M = ShapeModule;
      return std::make_tuple(StructField("enabled", &M::enabled),
                             StructField("shapeType", &M::shapeType),
                             StructField("angle", &M::angle), StructField("radius", &M::radius),
                             StructField("boxSize", &M::boxSize));
    }
  };

  // A straight ramp of the size factor from birth to death.
  struct SizeOverLifetimeModule {
    bool enabled = false;
    float start = 1;
    float end = 0;
    static auto Fields() {
      using M = SizeOverLifetimeModule;
      return std::make_tuple(StructField("enabled", &M::enabled), StructField("start", &M::start),
                             StructField("end", &M::end));
    }
  };

  // A straight ramp of the colour factor from birth to death.
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Color start = Color::White();
    Color end{1, 1, 1, 0};
    static auto Fields() {
      using M = ColorOverLifetimeModule;
      return std::make_tuple(StructField("enabled", &M::enabled), StructField("start", &M::start),
                             StructField("end", &M::end));
    }
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  SizeOverLifetimeModule sizeOverLifetime;
  ColorOverLifetimeModule colorOverLifetime;
  // How the particles draw; null: additive soft dots ("Particles/Additive", white).
  std::shared_ptr<Material> material;
  std::uint32_t randomSeed = 0;  // 0: derived from the object

  // Starts (or resumes) emitting; with children, the systems below this node too. A system
  // that is not emitting (stopped, or its cycle over) starts a new cycle, so a burst played
  // again fires again; a paused one goes on from where it was.
  void Play() { Play(true); }
  void Play(bool withChildren);
  void Stop() { Stop(true, ParticleSystemStopBehavior::StopEmitting); }
  void Stop(bool withChildren,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear() { Clear(true); }
  void Clear(bool withChildren);
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);
  // Advances the simulation by `seconds` of its own time (Update does this each frame).
  void Step(float seconds);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  // Playing, or still holding live particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }

  // Copies up to out.size() live particles into `out`; returns how many it copied.
  int GetParticles(std::vector<Particle>& out) const;
  int GetParticles(Particle* out, int size) const;
  // Replaces the live particles with the first `size` of `in` (all with -1); at most
  // maxParticles are kept.
  void SetParticles(const std::vector<Particle>& in, int size = -1);
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's position in world space.
  Vector3 WorldPosition(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void SpawnOne();
  std::vector<ParticleSystem*> Systems(bool withChildren);

  std::vector<Particle> particles_;
  std::mt19937 rng_;
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  bool seeded_ = false;
  std::uint32_t appliedSeed_ = 0;
};

}  // namespace engine
