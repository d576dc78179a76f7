// Playing a burst again: a system whose cycle is over starts a new one, also while the
// particles of the last burst still show (the score's sparkle at one gold box after
// another); a paused or still emitting system goes on where it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/render/particle_system.h"
#include "support/test_world.h"

using engine::Node;
using engine::ParticleSystem;

namespace {

struct Replay : ::testing::Test {
  test::TestWorld world;  // frames of 0.02 s
  ParticleSystem* ps = nullptr;
  void SetUp() override {
    world.NewScene();
    ps = Node::Create("Burst")->AddComponent<ParticleSystem>();
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.duration = 0.1f;
    ps->main.startLifetime = 1;
    ps->main.startSpeed = 0;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 10}};
  }
};

struct ReplayCase {
  const char* name;
  std::function<void(Replay&)> before;  // after the first burst, before Play again
  int afterPlay;                        // live particles a frame after Play
};

TEST_F(Replay, PlayAgainStartsANewCycleUnlessPausedOrStillEmitting) {
  const std::vector<ReplayCase> cases = {
      // The cycle is over, the ten sparks still fly: ten more.
      {"CycleOverParticlesAlive", [](Replay& r) { r.world.RunFor(0.3); }, 20},
      // Everything ended: a fresh burst.
      {"AllOver", [](Replay& r) { r.world.RunFor(1.2); }, 10},
      {"Stopped",
       [](Replay& r) {
         r.ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
       },
       10},
      // Within its cycle the burst has fired; playing on fires nothing new.
      {"StillEmitting",
       [](Replay& r) {
         r.ps->main.duration = 5;
         r.world.RunFor(0.1);
       },
       10},
      // Resumed where it stood, the burst at 0 is behind it.
      {"Paused",
       [](Replay& r) {
         r.world.RunFor(0.3);
         r.ps->Pause();
       },
       10},
  };
  for (const ReplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->main.duration = 0.1f;
    ps->Play();
    world.RunFrames(1);
    ASSERT_EQ(ps->particleCount(), 10);
    c.before(*this);
    ps->Play();
    world.RunFrames(1);
    EXPECT_EQ(ps->particleCount(), c.afterPlay);
  }
}

}  // namespace
