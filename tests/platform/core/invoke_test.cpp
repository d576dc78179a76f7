// Delayed calls of registered operations by name on game time, and messages to every
// component of a node.
#include <algorithm>
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_sample.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::Recorder;
using engine::Node;
using Frames = std::vector<std::uint64_t>;
using Journal = std::vector<std::string>;

class InvokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ping and Pong note the number of the frame they run in, which lets the tests state due times
    // as frame numbers.
    recorder->actions["Ping"] = [this](Recorder&) { pings.push_back(engine::Time::frameCount()); };
    recorder->actions["Pong"] = [this](Recorder&) { pongs.push_back(engine::Time::frameCount()); };
    Recorder::Take();
  }
  // The actions capture the fixture, whose vectors are destroyed before the world, so they are
  // removed first. A test may have destroyed the recorder, hence the look through alive instead of
  // the raw pointer.
  void TearDown() override {
    if (Recorder* r = alive.get()) r->actions.clear();
  }

  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
  // Members are built in the order of declaration, so the world and its scene exist before this
  // node is created.
  Recorder* recorder = Node::Create("node")->AddComponent<Recorder>();
  // Reads as null once the recorder is destroyed, which the raw pointer cannot tell.
  engine::Ref<Recorder> alive{recorder};
  Frames pings, pongs;
};

struct TimingCase {
  const char* name;
  // In game seconds; a frame adds 0.02 of them at time scale 1.
  float delay;
  float repeatRate;  // 0: a single call
  double timeScale;
  int frames;
  // Numbers of the frames in which Ping ran; a number repeats when several calls fall into one
  // frame.
  Frames expected;
};

class InvokeTimingTest : public InvokeTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(InvokeTimingTest, CallsInTheFrameWhereGameTimeReachesTheDueTime) {
  const TimingCase& c = GetParam();
  engine::Time::SetTimeScale(static_cast<float>(c.timeScale));
  if (c.repeatRate > 0)
    recorder->InvokeRepeating("Ping", c.delay, c.repeatRate);
  else
    recorder->Invoke("Ping", c.delay);
  world.RunFrames(c.frames);
  EXPECT_EQ(pings, c.expected);
}

// A call runs in the first frame whose game time is not below its due time: 0.05 lies between
// frame 2 at 0.04 and frame 3 at 0.06, so frame 3 makes it. At half speed a frame adds 0.01, so
// one second takes 100 frames. RepeatingFromNow is due at 0 and at 0.02, and frame 1 makes both
// calls.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvokeTimingTest,
    ::testing::Values(TimingCase{"OneSecond", 1, 0, 1, 120, {50}},
                      TimingCase{"NoDelay", 0, 0, 1, 5, {1}},
                      TimingCase{"BetweenFrames", 0.05f, 0, 1, 10, {3}},
                      TimingCase{"OneSecondAtHalfSpeed", 1, 0, 0.5, 120, {100}},
                      TimingCase{"Paused", 0.1f, 0, 0, 50, {}},
                      TimingCase{"Repeating", 0.1f, 0.5f, 1, 100, {5, 30, 55, 80}},
                      TimingCase{"EveryFrame", 0.02f, 0.02f, 1, 5, {1, 2, 3, 4, 5}},
                      // Every call whose time has come runs, several in one frame if need be.
                      TimingCase{"FasterThanTheFrames", 0.01f, 0.01f, 1, 3, {1, 1, 2, 2, 3, 3}},
                      TimingCase{"RepeatingFromNow", 0, 0.02f, 1, 3, {1, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvokeTest, TheDelayCountsFromTheCall) {
  world.RunFrames(10);
  recorder->actions["Update"] = [](Recorder& r) {
    // Removes the action so that the call is scheduled once, in frame 11.
    r.actions.erase("Update");
    r.Invoke("Ping", 1);
  };
  world.RunFrames(100);
  // Frame 11 stands at 0.22, so the call is due at 1.22, which is frame 61.
  EXPECT_EQ(pings, Frames{61});
}

TEST_F(InvokeTest, CancelInvokeByNameCancelsOnlyThatOperation) {
  recorder->InvokeRepeating("Ping", 0.02f, 0.02f);
  recorder->InvokeRepeating("Pong", 0.02f, 0.02f);
  world.RunFrames(2);
  // Ping has run in frames 1 and 2 by now; Pong keeps its schedule untouched.
  recorder->CancelInvoke("Ping");
  world.RunFrames(2);
  EXPECT_EQ(pings, (Frames{1, 2}));
  EXPECT_EQ(pongs, (Frames{1, 2, 3, 4}));
}

TEST_F(InvokeTest, CancelInvokeWithoutANameCancelsEveryDelayedCallOfTheComponent) {
  // A second recorder on the same node shows that cancelling works per component and not per node.
  auto* other = recorder->node()->AddComponent<Recorder>();
  other->label = "other";
  recorder->Invoke("Ping", 0.1f);
  // Even with no delay the first call waits for the next frame, so cancelling below still prevents
  // it.
  recorder->InvokeRepeating("Pong", 0, 0.02f);
  other->Invoke("Ping", 0.1f);
  recorder->CancelInvoke();
  world.RunFrames(10);
  EXPECT_EQ(pings, Frames{});
  EXPECT_EQ(pongs, Frames{});
  const Journal journal = Recorder::Take();
  // other has no Ping action of its own, so its call is looked up in the journal.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "other.Ping"), 1);
}

TEST_F(InvokeTest, IsInvokingWhileACallIsPending) {
  EXPECT_FALSE(recorder->IsInvoking());
  recorder->Invoke("Ping", 0.1f);
  recorder->InvokeRepeating("Pong", 0, 1);
  // Checked before any frame has run. "Say" was not scheduled, and the form without a name asks
  // for any pending call.
  std::vector<bool> seen{recorder->IsInvoking("Ping"), recorder->IsInvoking("Pong"),
                         recorder->IsInvoking("Say"), recorder->IsInvoking()};
  world.RunFrames(5);  // the single call ran, the repeating one goes on
  seen.insert(seen.end(),
              {recorder->IsInvoking("Ping"), recorder->IsInvoking("Pong"), recorder->IsInvoking()});
  recorder->CancelInvoke("Pong");
  seen.push_back(recorder->IsInvoking());
  // The first four values come from the scheduling, the next three from after frame 5, when Ping
  // is used up, and the last from after Pong is cancelled.
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false, true, false, true, true, false}));
}

TEST_F(InvokeTest, AnUnregisteredOperationLogsAnErrorAndSchedulesNothing) {
  recorder->Invoke("Jump", 0);
  recorder->InvokeRepeating("Jump", 0, 0.1f);
  EXPECT_FALSE(recorder->IsInvoking("Jump"));
  EXPECT_FALSE(recorder->IsInvoking());
  world.RunFrames(2);
  // One error for each of the two calls, naming the component type and the operation.
  ASSERT_EQ(world.logs().size(), 2u);
  EXPECT_EQ(world.logs()[0].type, engine::LogType::Error);
  EXPECT_NE(world.logs()[0].message.find("Recorder.Jump"), std::string::npos);
}

TEST_F(InvokeTest, ADisabledComponentStillGetsItsDelayedCalls) {
  recorder->Invoke("Ping", 0.1f);
  // Being disabled stops the frame hooks but not the delayed calls: Ping still comes at 0.1, in
  // frame 5.
  recorder->SetEnabled(false);
  world.RunFrames(5);
  EXPECT_EQ(pings, Frames{5});
}

TEST_F(InvokeTest, ADestroyedComponentGetsNoMoreCalls) {
  recorder->InvokeRepeating("Ping", 0.02f, 0.02f);
  world.RunFrames(2);
  // The raw recorder pointer must not be used after this; TearDown looks at alive and finds it
  // empty.
  engine::DestroyImmediate(recorder);
  world.RunFrames(2);
  EXPECT_EQ(pings, (Frames{1, 2}));
}

TEST_F(InvokeTest, AnOperationCanInvokeItselfAgain) {
  // Replaces the fixture's Ping. Each call schedules the next 0.1 later, five frames on, until
  // three are counted.
  recorder->actions["Ping"] = [this](Recorder& r) {
    pings.push_back(engine::Time::frameCount());
    if (pings.size() < 3) r.Invoke("Ping", 0.1f);
  };
  recorder->Invoke("Ping", 0.1f);
  world.RunFrames(30);
  EXPECT_EQ(pings, (Frames{5, 10, 15}));
}

// --- SendMessage ---

struct MessageCase {
  const char* name;
  const char* method;
  // Left empty for a message without an argument.
  std::any argument;
  bool nodeActive;
  // Disables the recorder "b" before the message is sent.
  bool secondDisabled;
  // The number of components SendMessage reports as having taken the message.
  int taken;
  Journal expected;
};

class SendMessageTest : public ::testing::TestWithParam<MessageCase> {
 protected:
  void SetUp() override { Recorder::Take(); }

  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
};

TEST_P(SendMessageTest, ReachesEveryComponentOfTheNodeThatRegisteredTheOperation) {
  const MessageCase& c = GetParam();
  Node* node = Node::Create("node");
  Node* child = Node::Create("child", node);
  // Inactive while the components are added, so that waking them, if the case does it, comes after
  // the labels are set.
  node->SetActive(false);
  node->AddComponent<Recorder>()->label = "a";
  // Stands between the two recorders and has none of these operations, so it has to be passed over
  // without being counted or logged.
  node->AddComponent<coretest::FieldSample>();
  auto* b = node->AddComponent<Recorder>();
  b->label = "b";
  // Must stay silent in every case: a message goes to the node's own components and not to its
  // children.
  child->AddComponent<Recorder>()->label = "child";
  node->SetActive(c.nodeActive);
  if (c.secondDisabled) b->SetEnabled(false);
  Recorder::Take();

  EXPECT_EQ(engine::SendMessage(node, c.method, c.argument), c.taken);
  EXPECT_EQ(Recorder::Take(), c.expected);
  EXPECT_TRUE(world.logs().empty());
}

// An operation nobody registered gives 0 and no log entry, unlike Invoke, which logs an error. An
// inactive node takes nothing, while a disabled component on an active node still does.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendMessageTest,
    ::testing::Values(
        MessageCase{"WithoutArgument", "Ping", {}, true, false, 2, {"a.Ping", "b.Ping"}},
        MessageCase{
            "WithArgument", "Say", std::string("ala"), true, false, 2, {"a.Say ala", "b.Say ala"}},
        MessageCase{"ArgumentIgnoredByAnOperationWithoutOne",
                    "Ping",
                    std::string("ala"),
                    true,
                    false,
                    2,
                    {"a.Ping", "b.Ping"}},
        MessageCase{"NobodyRegisteredIt", "Jump", {}, true, false, 0, {}},
        MessageCase{"InactiveNode", "Ping", {}, false, false, 0, {}},
        MessageCase{
            "DisabledComponentStillTakesIt", "Ping", {}, true, true, 2, {"a.Ping", "b.Ping"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SendMessageErrorTest, AnArgumentOfTheWrongTypeIsAnError) {
  test::TestWorld world;
  world.NewScene();
  Node* node = Node::Create("node");
  node->AddComponent<Recorder>();
  Recorder::Take();
  // Say takes a string, as the cases above show. The int does not match, so the operation is not
  // run and one error names it.
  engine::SendMessage(node, "Say", 5);
  EXPECT_EQ(Recorder::Take(), Journal{});
  ASSERT_EQ(world.logs().size(), 1u);
  EXPECT_NE(world.logs()[0].message.find("Recorder.Say"), std::string::npos);
}

TEST(SendMessageErrorTest, AReceiverThatDestroysTheNodeEndsTheMessage) {
  test::TestWorld world;
  world.NewScene();
  Node* node = Node::Create("node");
  auto* a = node->AddComponent<Recorder>();
  a->label = "a";
  node->AddComponent<Recorder>()->label = "b";
  // Destroys the node along with both recorders while the message is still on its way to "b".
  a->actions["Ping"] = [](Recorder& r) { engine::DestroyImmediate(r.node()); };
  Recorder::Take();
  // Counts "a" alone: "b" is gone before its turn and writes no Ping, just its OnDisable and
  // OnDestroy.
  EXPECT_EQ(engine::SendMessage(node, "Ping"), 1);
  EXPECT_EQ(Recorder::Take(),
            (Journal{"a.Ping", "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
}

}  // namespace
