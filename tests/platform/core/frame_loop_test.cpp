// The order of one frame, the fixed steps a frame takes, and the clock the hooks read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::Recorder;
using engine::Node;
using engine::Routine;
using Journal = std::vector<std::string>;

// A system that writes its steps into the recorders' journal.
class JournalSystem : public engine::EngineSystem {
 public:
  // These entries go into the same journal the recorders write to, so one vector shows how system
  // steps and component hooks interleave.
  void PollInput() override { Recorder::Journal().push_back("system.PollInput"); }
  void FixedStep(float) override { Recorder::Journal().push_back("system.FixedStep"); }
  void Animate(float) override { Recorder::Journal().push_back("system.Animate"); }
  void Render() override { Recorder::Journal().push_back("system.Render"); }
  void EndOfFrame() override { Recorder::Journal().push_back("system.EndOfFrame"); }
};

// Waits before its first push, so starting the routine writes nothing; the entry comes when the
// frame loop resumes it, once a frame.
Routine EveryFrame(const char* entry) {
  for (;;) {
    co_await engine::NextFrame();
    Recorder::Journal().push_back(entry);
  }
}

// Same shape as EveryFrame, but resumed after OnGUI and before the components marked for
// destruction go.
Routine EveryEndOfFrame(const char* entry) {
  for (;;) {
    co_await engine::EndOfFrame();
    Recorder::Journal().push_back(entry);
  }
}

class FrameLoopTest : public ::testing::Test {
 protected:
  // The journal is shared by all recorders and outlives a test, so entries left by an earlier one
  // are dropped here.
  void SetUp() override { Recorder::Take(); }

  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
};

TEST_F(FrameLoopTest, RunsEveryStepOfAFrameInItsPlace) {
  world.engine().GetOrAddSystem<JournalSystem>();
  Node* node = Node::Create("node");
  auto* recorder = node->AddComponent<Recorder>();
  auto* doomed = Node::Create("doomed")->AddComponent<Recorder>();
  doomed->label = "doomed";
  // Uses up Start for both recorders, so the frame checked below is that of components already
  // running.
  world.RunFrames(1);

  recorder->StartCoroutine(EveryFrame("routine.NextFrame"));
  recorder->StartCoroutine(EveryEndOfFrame("routine.EndOfFrame"));
  // A zero delay does not call Ping here: it comes in the next frame, after every Update and
  // before the NextFrame routines.
  recorder->Invoke("Ping", 0);
  // Destroy only marks the node: doomed still gets every hook of the coming frame, and its
  // OnDisable and OnDestroy follow the EndOfFrame routine.
  engine::Destroy(doomed->node());
  Recorder::Take();
  world.RunFrames(1);
  EXPECT_EQ(
      Recorder::Take(),
      (Journal{"system.PollInput", "FixedUpdate", "doomed.FixedUpdate", "system.FixedStep",
               "Update", "doomed.Update", "Ping", "routine.NextFrame", "system.Animate",
               "LateUpdate", "doomed.LateUpdate", "system.Render", "OnGUI", "doomed.OnGUI",
               "routine.EndOfFrame", "doomed.OnDisable", "doomed.OnDestroy", "system.EndOfFrame"}));
}

TEST_F(FrameLoopTest, StartRunsBeforeTheFirstFixedUpdate) {
  world.engine().GetOrAddSystem<JournalSystem>();
  Node::Create("node")->AddComponent<Recorder>();
  // Awake and OnEnable ran inside AddComponent; dropping them leaves the entries of the frame
  // itself.
  Recorder::Take();
  world.RunFrames(1);
  EXPECT_EQ(Recorder::Take(), (Journal{"system.PollInput", "Start", "FixedUpdate",
                                       "system.FixedStep", "Update", "system.Animate", "LateUpdate",
                                       "system.Render", "OnGUI", "system.EndOfFrame"}));
}

TEST_F(FrameLoopTest, AComponentAddedDuringUpdateStartsAndUpdatesFromTheNextFrameOn) {
  auto* adder = Node::Create("adder")->AddComponent<Recorder>();
  adder->label = "adder";
  world.RunFrames(1);
  adder->actions["Update"] = [](Recorder& r) {
    // Runs once: without this the second frame would create another late node.
    r.actions.clear();
    Node* late = Node::Create("late");
    // Keeps the recorder asleep until its label is set. On an active node, Awake and OnEnable
    // would run inside AddComponent and be written without "late".
    late->SetActive(false);
    late->AddComponent<Recorder>()->label = "late";
    late->SetActive(true);
  };
  Recorder::Take();
  world.RunFrames(2);
  // In the frame of its creation late is woken but gets neither LateUpdate nor OnGUI. Its Start
  // opens the second frame, before adder's FixedUpdate.
  EXPECT_EQ(Recorder::Take(),
            (Journal{"adder.FixedUpdate", "adder.Update", "late.Awake", "late.OnEnable",
                     "adder.LateUpdate", "adder.OnGUI", "late.Start", "adder.FixedUpdate",
                     "late.FixedUpdate", "adder.Update", "late.Update", "adder.LateUpdate",
                     "late.LateUpdate", "adder.OnGUI", "late.OnGUI"}));
}

// --- fixed steps ---

struct FixedStepCase {
  const char* name;
  // Seconds per frame, measured against a fixed step of 0.02.
  double dt;
  // Expected steps frame by frame; the length also sets how many frames are run.
  std::vector<int> stepsPerFrame;
};

class FixedStepTest : public ::testing::TestWithParam<FixedStepCase> {};

// Feeds each remainder back in as the next accumulator. With dt 0.05 the first frame makes 2 steps
// and leaves 0.01; the second then has 0.06 and makes 3.
TEST_P(FixedStepTest, TheAccumulatorGivesOneStepPerWholeFixedStep) {
  const FixedStepCase& c = GetParam();
  double accumulator = 0;
  std::vector<int> steps;
  for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
    engine::FixedSteps s = engine::ComputeFixedSteps(accumulator, c.dt, 0.02, 8);
    steps.push_back(s.steps);
    accumulator = s.remainder;
  }
  EXPECT_EQ(steps, c.stepsPerFrame);
}

TEST_P(FixedStepTest, AFrameCallsFixedUpdateThatManyTimes) {
  const FixedStepCase& c = GetParam();
  test::TestWorld world(c.dt);
  world.NewScene();
  auto* recorder = Node::Create("node")->AddComponent<Recorder>();
  int fixedUpdates = 0;
  // Counts calls through a reference to a local that is destroyed before the world, so the actions
  // are cleared once the frames are done.
  recorder->actions["FixedUpdate"] = [&fixedUpdates](Recorder&) { ++fixedUpdates; };
  std::vector<int> steps;
  for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
    fixedUpdates = 0;
    world.RunFrames(1);
    steps.push_back(fixedUpdates);
  }
  recorder->actions.clear();
  // A hitch longer than the longest frame is clamped before it reaches the accumulator.
  std::vector<int> expected = c.stepsPerFrame;
  // Assigning with the vector's own size keeps one entry per frame and sets each to the cap of 8
  // steps.
  if (c.dt > world.engine().time().maximumDeltaTime) expected.assign(expected.size(), 8);
  EXPECT_EQ(steps, expected);
}

// Half needs two frames to fill one step, hence 0, 1. Hitch holds 25 steps of 0.02 in one frame
// and is cut to 8; nothing is carried over, so every frame gives 8 again.
INSTANTIATE_TEST_SUITE_P(Cases, FixedStepTest,
                         ::testing::Values(FixedStepCase{"Equal", 0.02, {1, 1, 1, 1, 1, 1}},
                                           FixedStepCase{"Half", 0.01, {0, 1, 0, 1, 0, 1}},
                                           FixedStepCase{"TwoAndAHalf", 0.05, {2, 3, 2, 3, 2, 3}},
                                           FixedStepCase{"Hitch", 0.5, {8, 8, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

// 0.01 and 1.0 together hold 50 whole steps. Eight are run, and the rest, including the half step
// left at the end, is dropped, so later frames do not have to catch up.
TEST(FixedStepsTest, ALongHitchIsCappedAndItsRestDropped) {
  engine::FixedSteps s = engine::ComputeFixedSteps(0.01, 1.0, 0.02, 8);
  EXPECT_EQ(s.steps, 8);
  EXPECT_EQ(s.remainder, 0);
}

// Guards against rounding: a sum that fell just below 0.02 in some frame would show as a missing
// step in the total.
TEST(FixedStepsTest, FiftyFramesOfAFixedStepMakeFiftySteps) {
  double accumulator = 0;
  int total = 0;
  for (int i = 0; i < 50; ++i) {
    engine::FixedSteps s = engine::ComputeFixedSteps(accumulator, 0.02, 0.02, 8);
    total += s.steps;
    accumulator = s.remainder;
  }
  EXPECT_EQ(total, 50);
}

TEST(FrameClockTest, FixedUpdateSeesTheFixedClockAndUpdateTheFrameClock) {
  test::TestWorld slow(0.05);
  slow.NewScene();
  auto* recorder = Node::Create("node")->AddComponent<Recorder>();
  std::vector<std::string> seen;
  // Makes an action that notes its hook and the clock it reads there. It refers to seen, so the
  // actions are cleared before seen goes out of scope.
  auto note = [&seen](const char* where) {
    return [&seen, where](Recorder&) {
      seen.push_back(std::string(where) + " time " + engine::ToString(engine::Time::time()) +
                     " dt " + engine::ToString(engine::Time::deltaTime()));
    };
  };
  recorder->actions["FixedUpdate"] = note("FixedUpdate");
  recorder->actions["Update"] = note("Update");
  slow.RunFrames(2);
  recorder->actions.clear();
  // The first frame of 0.05 makes steps at 0.02 and 0.04 and leaves 0.01. The second has 0.06 to
  // spend, so three steps bring the fixed clock to 0.1, level with the frame clock.
  EXPECT_EQ(seen, (Journal{"FixedUpdate time 0.02 dt 0.02", "FixedUpdate time 0.04 dt 0.02",
                           "Update time 0.05 dt 0.05", "FixedUpdate time 0.06 dt 0.02",
                           "FixedUpdate time 0.08 dt 0.02", "FixedUpdate time 0.1 dt 0.02",
                           "Update time 0.1 dt 0.05"}));
}

// A frame is 0.02 real seconds, so at half scale game time gains 0.01 a frame: after ten frames
// 0.1 of game time stands against 0.2 of real time.
TEST_F(FrameLoopTest, TimeScaleSlowsGameTimeButNotRealTime) {
  engine::Time::SetTimeScale(0.5f);
  world.RunFrames(10);
  EXPECT_NEAR(engine::Time::time(), 0.1f, 1e-6f);
  EXPECT_NEAR(engine::Time::deltaTime(), 0.01f, 1e-6f);
  EXPECT_NEAR(engine::Time::unscaledTime(), 0.2f, 1e-6f);
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 0.2f, 1e-6f);
  EXPECT_EQ(engine::Time::frameCount(), 10u);
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsFixedSteps) {
  Node::Create("node")->AddComponent<Recorder>();
  world.RunFrames(1);
  // At scale 0 no time reaches the accumulator, so FixedUpdate stops, while Update, LateUpdate and
  // OnGUI still run in every frame.
  engine::Time::SetTimeScale(0);
  Recorder::Take();
  world.RunFrames(3);
  EXPECT_EQ(Recorder::Take(), (Journal{"Update", "LateUpdate", "OnGUI", "Update", "LateUpdate",
                                       "OnGUI", "Update", "LateUpdate", "OnGUI"}));
}

}  // namespace
