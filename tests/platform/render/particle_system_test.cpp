/*
 * Drives a ParticleSystem through simulated frames and checks its emission, limit, lifetimes,
 * stopping, cycles, movement and direct access to the particles. The fixture leaves the system
 * stopped and empty, with no emission rate and no speed, so a test switches on what it measures.
 * Rate and bursts need Play first, while Emit adds particles directly; after that RunFrames or
 * RunFor moves time on.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "support/test_world.h"

using engine::Node;
using engine::ParticleSystem;
using engine::Vector3;

namespace {

struct Particles : ::testing::Test {
  test::TestWorld world;  // frames of 0.02 s
  ParticleSystem* ps = nullptr;
  void SetUp() override {
    world.NewScene();
    Node* n = Node::Create("Gwiazdki");
    ps = n->AddComponent<ParticleSystem>();
    // It played on being added, as content's systems do; these tests start it themselves.
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->main.playOnAwake = false;
    // Longer than any run in the tests that keep this value, so there the particle count equals
    // the number emitted.
    ps->main.startLifetime = 10;
    ps->main.startSpeed = 0;
    ps->emission.rateOverTime = 0;
    ps->randomSeed = 7;
  }
};

TEST_F(Particles, EmitAtTheirRateWhilePlaying) {
  ps->emission.rateOverTime = 100;
  world.RunFrames(1);
  EXPECT_EQ(ps->particleCount(), 0);  // not playing yet
  ps->Play();
  world.RunFor(1.0);
  // 100 a second for 1 s gives 100; the margin of one allows for rounding at a frame's edge.
  EXPECT_NEAR(ps->particleCount(), 100, 1);
  // Emission 0 (what the effects set to end a burst) stops new particles.
  ps->emission.rateOverTime = 0;
  const int before = ps->particleCount();
  world.RunFor(0.5);
  EXPECT_EQ(ps->particleCount(), before);
}

TEST_F(Particles, NeverHoldMoreThanMaxParticles) {
  ps->main.maxParticles = 30;
  ps->emission.rateOverTime = 1000;
  ps->Play();
  world.RunFor(0.5);
  // 1000 a second for 0.5 s would give 500, but the limit holds the count at 30, and Emit below is
  // bound by it too.
  EXPECT_EQ(ps->particleCount(), 30);
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(Particles, DieWhenTheirLifetimeIsOver) {
  ps->main.startLifetime = 0.5f;
  // No Play here: emitted particles age even while the system is not playing. They are alive at
  // 0.4 s and gone at 0.6 s, on either side of their 0.5 s.
  ps->Emit(5);
  world.RunFor(0.4);
  EXPECT_EQ(ps->particleCount(), 5);
  world.RunFor(0.2);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, StoppingLetsTheLiveOnesFinishUnlessCleared) {
  ps->emission.rateOverTime = 50;
  ps->Play();
  world.RunFor(0.5);
  const int n = ps->particleCount();
  ASSERT_GT(n, 0);
  // Without arguments Stop only ends emission: the system no longer plays but counts as alive
  // while it has particles.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  world.RunFor(0.5);
  EXPECT_EQ(ps->particleCount(), n);
  ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, BurstsFireOncePerCycle) {
  ps->main.duration = 1;
  // Each burst is a time in the cycle and a count: 10 at 0 s and 5 at 0.5 s make 15 in the first
  // second. At 1.9 s both have fired again, and as nothing has died yet the total is 30.
  ps->emission.bursts = {{0, 10}, {0.5f, 5}};
  ps->Play();
  world.RunFor(0.9);
  EXPECT_EQ(ps->particleCount(), 15);
  world.RunFor(1.0);  // the second cycle
  EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(Particles, ANonLoopingSystemEndsAfterItsDurationAndItsParticles) {
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = 0.2f;
  ps->emission.rateOverTime = 100;
  ps->Play();
  world.RunFor(0.4);
  EXPECT_TRUE(ps->isEmitting());
  // Emission ends at 0.5 s and the last particles, living 0.2 s, are gone by about 0.7 s. At 0.8 s
  // it no longer emits, and at 1.0 s it no longer plays.
  world.RunFor(0.4);
  EXPECT_FALSE(ps->isEmitting());
  world.RunFor(0.2);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, ReadAndRewrittenParticlesTakeEffect) {
  ps->Emit(4);
  std::vector<ParticleSystem::Particle> buffer(2);
  EXPECT_EQ(ps->GetParticles(buffer), 2);  // only as many as the buffer holds
  buffer.resize(ps->main.maxParticles);
  const int n = ps->GetParticles(buffer);
  // Guards the writes to entries 1 and 2 below.
  ASSERT_EQ(n, 4);
  // A squashed firefly: its remaining lifetime set to 0 and written back.
  buffer[1].remainingLifetime = 0;
  buffer[2].position = {5, 6, 7};
  buffer[2].size = 3;
  ps->SetParticles(buffer, n);
  world.RunFrames(1);
  ASSERT_EQ(ps->particleCount(), 3);
  // The dead particle is removed and the order kept, so entry 2 has moved to 1. With a start speed
  // of 0 its position stays exact.
  EXPECT_EQ(ps->particles()[1].position, Vector3(5, 6, 7));
  EXPECT_EQ(ps->particles()[1].size, 3);
}

TEST_F(Particles, MoveWithTheirSpeedAndSpaceAndShrinkOverTheirLife) {
  ps->main.startSpeed = 2;
  // With no angle and no radius the cone is a line: particles start at the node and fly straight
  // along its forward axis.
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = 0;
  ps->shape.radius = 0;
  ps->sizeOverLifetime.enabled = true;
  ps->main.startLifetime = 1;
  ps->node()->SetPosition({10, 0, 0});
  ps->node()->SetEulerAngles({0, 90, 0});  // the cone points along +x
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  ps->Emit(1);
  world.RunFor(0.5);
  const auto& p = ps->particles().at(0);
  // From x 10 at speed 2 for 0.5 s gives 11. Half of the 1 s life is over, so the size is down to
  // 0.5, with room for about a frame's error.
  EXPECT_NEAR(p.position.x, 11, 1e-3f);
  EXPECT_NEAR(p.size, 0.5f, 0.03f);
  // In local space they travel with the node.
  ps->Clear();
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::Local;
  ps->Emit(1);
  world.RunFor(0.5);
  // Moved after the last frame, so WorldPosition must apply the node's present place: 20 plus the
  // 1 unit flown is 21. A world-space particle would have stayed at 11.
  ps->node()->SetPosition({20, 0, 0});
  EXPECT_NEAR(ps->WorldPosition(ps->particles().at(0)).x, 21, 1e-3f);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
  // Builds a new system for each call, so no earlier emission affects the result, and sets the
  // seed before Emit. What it compares is start velocities, which the sphere shape spreads in
  // random directions.
  auto positions = [&](std::uint32_t seed) {
    Node* n = Node::Create("S");
    auto* s = n->AddComponent<ParticleSystem>();
    s->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    s->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    s->randomSeed = seed;
    s->Emit(3);
    std::vector<Vector3> out;
    for (const auto& p : s->particles()) out.push_back(p.velocity);
    return out;
  };
  EXPECT_EQ(positions(11), positions(11));
  EXPECT_NE(positions(11), positions(12));
}

}  // namespace
