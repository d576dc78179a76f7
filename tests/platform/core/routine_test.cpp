// Routines: every kind of wait, when a routine runs and when it stops, and routines that
// nest deeply or change the tree they run in.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::Recorder;
using engine::Coroutine;
using engine::Node;
using engine::Routine;
using Journal = std::vector<std::string>;

// Writes "what@frame" into the journal.
void Mark(const std::string& what) {
  // The frame number is read when the mark is made, so a mark made before the first RunFrames ends
  // in "@0". Marks go into the same journal as the recorders' hooks.
  Recorder::Journal().push_back(what + "@" + std::to_string(engine::Time::frameCount()));
}

// Only the marks, without the recorders' own hooks.
Journal Marks() {
  // Taking the journal empties it, so a second call returns only what was marked since the first.
  // Hook entries such as "board.Awake" hold no '@' and are dropped here.
  Journal out;
  for (const std::string& e : Recorder::Take())
    if (e.find('@') != std::string::npos) out.push_back(e);
  return out;
}

// Never returns, so it ends only by being stopped. It waits before its first mark, so starting it
// leaves nothing in the journal.
Routine Ticker() {
  for (;;) {
    co_await engine::NextFrame();
    Mark("tick");
  }
}

// Ends two frames after it began: awaited in frame 0, it lets its caller go on in frame 2.
Routine TwoFrames() {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
}

class RoutineTest : public ::testing::Test {
 protected:
  // The journal is static and outlives a test, so leftovers of the previous one are thrown away
  // first.
  void SetUp() override { Recorder::Take(); }

  // Members are initialised from top to bottom and each needs one above it: the scene comes from
  // the world and the owner from the node. Keep this order.
  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
  Node* node = Node::Create("node");
  Recorder* owner = node->AddComponent<Recorder>();
};

// --- waits ---

struct WaitCase {
  const char* name;
  double timeScale;
  // A factory, not a ready routine: the routine is made inside the test, when the fixture's owner
  // exists.
  std::function<Routine(Recorder*)> routine;
  Journal expected;  // over twenty frames of 0.02 s from its start before frame 1
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

// The whole list of marks is compared, so resuming too early, too late or twice fails. Twenty
// frames are 0.4 s, well past the longest wait here, so a missing "resumed" means that it never
// came.
TEST_P(RoutineWaitTest, ResumesInTheFrameItsWaitIsOver) {
  const WaitCase& c = GetParam();
  // Set before the start, because StartCoroutine runs the routine into its wait at once.
  engine::Time::SetTimeScale(static_cast<float>(c.timeScale));
  owner->StartCoroutine(c.routine(owner));
  world.RunFrames(20);
  EXPECT_EQ(Marks(), c.expected);
}

// Global because the predicate captures nothing; each start of the routine sets it back to 0.
int g_predicateCalls = 0;

Routine Waits(engine::NextFrame w) {
  Mark("start");
  co_await w;
  Mark("resumed");
}
Routine WaitsEndOfFrame() {
  Mark("start");
  co_await engine::EndOfFrame();
  Mark("resumed");
}
Routine WaitsSeconds(float s) {
  Mark("start");
  co_await engine::WaitSeconds{s};
  Mark("resumed");
}
Routine WaitsRealSeconds(float s) {
  Mark("start");
  co_await engine::WaitRealSeconds{s};
  Mark("resumed");
}
// The predicate is true on its third call only. Tested once in each of frames 1, 2 and 3, it
// resumes in frame 3; a test already made at the start would bring that forward to frame 2.
Routine WaitsUntilThirdCall() {
  Mark("start");
  g_predicateCalls = 0;
  co_await engine::WaitUntil{[] { return ++g_predicateCalls == 3; }};
  Mark("resumed after " + std::to_string(g_predicateCalls) + " tests");
}
// The condition holds in frames 1 and 2 and fails in frame 3, which is where the routine resumes.
Routine WaitsWhileBeforeFrameThree() {
  Mark("start");
  co_await engine::WaitWhile{[] { return engine::Time::frameCount() < 3; }};
  Mark("resumed");
}
Routine WaitsForNested() {
  Mark("start");
  co_await TwoFrames();
  Mark("resumed");
}
// Unlike awaiting TwoFrames directly, this starts it as a separate routine of the owner and waits
// on the returned handle. The resuming frame is the same: 2.
Routine WaitsForStarted(Recorder* owner) {
  Mark("start");
  co_await owner->StartCoroutine(TwoFrames());
  Mark("resumed");
}
// The co_return is what makes this a coroutine; an empty body would be a plain function that
// returns no Routine.
Routine NestedWithoutWait() { co_return; }
// The nested routine ends without suspending, so the outer one goes on inside StartCoroutine and
// both marks carry frame 0.
Routine WaitsForNestedThatDoesNotWait() {
  Mark("start");
  co_await NestedWithoutWait();
  Mark("resumed");
}

// Expected frames follow from the 0.02 s step: 0.1 s takes 5 frames. At half speed a frame adds
// only 0.01 s, so it takes 10. At scale 0 scaled time stands still and WaitSeconds never ends,
// while WaitRealSeconds still resumes in frame 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineWaitTest,
    ::testing::Values(
        WaitCase{"NextFrame", 1, [](Recorder*) { return Waits({}); }, {"start@0", "resumed@1"}},
        WaitCase{
            "EndOfFrame", 1, [](Recorder*) { return WaitsEndOfFrame(); }, {"start@0", "resumed@1"}},
        WaitCase{
            "Seconds", 1, [](Recorder*) { return WaitsSeconds(0.1f); }, {"start@0", "resumed@5"}},
        WaitCase{"SecondsAtHalfSpeed",
                 0.5,
                 [](Recorder*) { return WaitsSeconds(0.1f); },
                 {"start@0", "resumed@10"}},
        WaitCase{
            "SecondsWhilePaused", 0, [](Recorder*) { return WaitsSeconds(0.1f); }, {"start@0"}},
        WaitCase{"RealSecondsWhilePaused",
                 0,
                 [](Recorder*) { return WaitsRealSeconds(0.1f); },
                 {"start@0", "resumed@5"}},
        WaitCase{"UntilTestedOncePerFrame",
                 1,
                 [](Recorder*) { return WaitsUntilThirdCall(); },
                 {"start@0", "resumed after 3 tests@3"}},
        WaitCase{"While",
                 1,
                 [](Recorder*) { return WaitsWhileBeforeFrameThree(); },
                 {"start@0", "resumed@3"}},
        WaitCase{"NestedRoutine",
                 1,
                 [](Recorder*) { return WaitsForNested(); },
                 {"start@0", "resumed@2"}},
        WaitCase{"NestedRoutineWithoutWait",
                 1,
                 [](Recorder*) { return WaitsForNestedThatDoesNotWait(); },
                 {"start@0", "resumed@0"}},
        WaitCase{"StartedCoroutine",
                 1,
                 [](Recorder* r) { return WaitsForStarted(r); },
                 {"start@0", "resumed@2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten frames pass first, so the routine starts in the Update of frame 11 and resumes at 11 + 5 =
// 16. Counting from time zero would have ended the wait at once.
TEST_F(RoutineTest, WaitSecondsCountsFromTheMomentTheRoutineWaits) {
  world.RunFrames(10);
  owner->actions["Update"] = [](Recorder& r) {
    // Makes the action run once; otherwise each later Update would start one more routine.
    r.actions.clear();
    r.StartCoroutine(WaitsSeconds(0.1f));
  };
  world.RunFrames(10);
  EXPECT_EQ(Marks(), (Journal{"start@11", "resumed@16"}));
}

// The flag is true only between the setter's Update in frame 2 and its Update in frame 3. A test
// made before the updates would first see it in frame 3 and give "resumed@3".
TEST_F(RoutineTest, WaitUntilIsTestedAfterEveryUpdateOfTheFrame) {
  bool ready = false;
  auto* setter = Node::Create("setter")->AddComponent<Recorder>();
  setter->actions["Update"] = [&ready](Recorder&) { ready = engine::Time::frameCount() == 2; };
  // The pointer is passed as a parameter, not captured: the lambda object dies at the end of this
  // statement, while parameters are copied into the coroutine and live as long as it does.
  owner->StartCoroutine([](bool* ready) -> Routine {
    co_await engine::WaitUntil{[ready] { return *ready; }};
    Mark("resumed");
  }(&ready));
  world.RunFrames(3);
  // The action refers to a local variable, and the node outlives this function, so the action goes
  // first.
  setter->actions.clear();
  EXPECT_EQ(Marks(), Journal{"resumed@2"});
}

// --- starting ---

TEST_F(RoutineTest, StartCoroutineRunsTheRoutineAtOnceUpToItsFirstWait) {
  owner->StartCoroutine(Waits({}));
  EXPECT_EQ(Marks(), Journal{"start@0"});
}

// The refused start gives an empty handle and not even the "start" mark. The two frames then show
// that the routine was not merely put off until later.
TEST_F(RoutineTest, ARoutineCannotBeStartedOnAnInactiveNode) {
  node->SetActive(false);
  Coroutine c = owner->StartCoroutine(Waits({}));
  EXPECT_FALSE(c);
  world.RunFrames(2);
  EXPECT_EQ(Marks(), Journal{});
  EXPECT_TRUE(world.HasLog("inactive"));
}

Routine StartsInner(Recorder* owner) {
  Mark("outer");
  co_await engine::NextFrame();
  owner->StartCoroutine(Waits({}));
  Mark("outer goes on");
  co_await engine::NextFrame();
  Mark("outer resumed");
}

// In frame 1 the inner routine runs to its wait before StartCoroutine returns, hence "start"
// before "outer goes on". In frame 2 the outer one resumes first although it began to wait last:
// here the order is that of starting, not of waiting.
TEST_F(RoutineTest, ARoutineStartedInsideAnotherRunsAtOnceAndResumesOnlyInALaterFrame) {
  owner->StartCoroutine(StartsInner(owner));
  world.RunFrames(3);
  EXPECT_EQ(Marks(),
            (Journal{"outer@0", "start@1", "outer goes on@1", "outer resumed@2", "resumed@2"}));
}

// --- stopping ---

struct StopCase {
  const char* name;
  std::function<void(Recorder*)> deed;
  // Ticks in the three frames after the deed: 0 if the routine stopped at once, 1 if it lived to
  // the end of the first of them, 3 if it was not stopped.
  int ticksInThreeFrames;
};

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StopsWithTheNodeOrTheComponentButNotWithDisabling) {
  const StopCase& c = GetParam();
  Node* parent = Node::Create("parent");
  node->SetParent(parent);
  // Turns false once the node is destroyed, which tells the test below whether the node may still
  // be touched.
  engine::Ref<Node> nodeRef(node);
  owner->StartCoroutine(Ticker());
  world.RunFrames(1);
  // Drops the tick of the first frame, which only proved that the routine was running before the
  // deed.
  Marks();
  c.deed(owner);
  world.RunFrames(3);
  // Coming back does not restart what was stopped.
  if (nodeRef) {
    parent->SetActive(true);
    node->SetActive(true);
    world.RunFrames(1);
  }
  // Only a routine that was never stopped ticks in the extra frame, so disabling expects 3 + 1 = 4
  // and deferred destruction 1 + 0 = 1.
  const int after = c.ticksInThreeFrames == 3 ? 1 : 0;
  EXPECT_EQ(Marks().size(), static_cast<std::size_t>(c.ticksInThreeFrames + after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineStopTest,
    ::testing::Values(
        StopCase{"NodeDeactivated", [](Recorder* r) { r->node()->SetActive(false); }, 0},
        StopCase{"ParentDeactivated", [](Recorder* r) { r->node()->parent()->SetActive(false); },
                 0},
        StopCase{"ComponentDestroyedImmediately", [](Recorder* r) { engine::DestroyImmediate(r); },
                 0},
        StopCase{"NodeDestroyedImmediately",
                 [](Recorder* r) { engine::DestroyImmediate(r->node()); }, 0},
        // Deferred: the routine still runs in the frame that ends with the destruction.
        StopCase{"ComponentDestroyed", [](Recorder* r) { engine::Destroy(r); }, 1},
        StopCase{"ComponentDisabled", [](Recorder* r) { r->SetEnabled(false); }, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The name is taken by value so that the coroutine keeps its own copy; a reference to the caller's
// temporary would dangle after the first wait.
Routine Named(std::string name) {
  for (;;) {
    co_await engine::NextFrame();
    Mark(name);
  }
}

TEST_F(RoutineTest, StopCoroutineByHandleStopsOnlyThatRoutine) {
  Coroutine a = owner->StartCoroutine(Named("a"));
  owner->StartCoroutine(Named("b"));
  owner->StopCoroutine(a);
  world.RunFrames(1);
  EXPECT_EQ(Marks(), Journal{"b@1"});
}

// A name is not unique: both routines started as "blink" stop, while the other name and the
// unnamed routine go on.
TEST_F(RoutineTest, StopCoroutineByNameStopsTheRoutinesStartedUnderThatName) {
  owner->StartCoroutine("blink", Named("a"));
  owner->StartCoroutine("blink", Named("b"));
  owner->StartCoroutine("spin", Named("c"));
  owner->StartCoroutine(Named("unnamed"));
  owner->StopCoroutine("blink");
  world.RunFrames(1);
  EXPECT_EQ(Marks(), (Journal{"c@1", "unnamed@1"}));
}

// Both recorders sit on the same node, so this shows that routines belong to a component and not
// to its node.
TEST_F(RoutineTest, StopAllCoroutinesStopsEveryRoutineOfThatComponentOnly) {
  auto* other = node->AddComponent<Recorder>();
  owner->StartCoroutine(Named("a"));
  owner->StartCoroutine("named", Named("b"));
  other->StartCoroutine(Named("other"));
  owner->StopAllCoroutines();
  world.RunFrames(1);
  EXPECT_EQ(Marks(), Journal{"other@1"});
}

// Covers a routine that ended inside StartCoroutine, one stopped twice and an empty handle. The
// single tick comes from frame 1, before the stop.
TEST_F(RoutineTest, StoppingARoutineThatEndedOrWasStoppedDoesNothing) {
  Coroutine ended = owner->StartCoroutine(NestedWithoutWait());
  Coroutine ticking = owner->StartCoroutine(Named("ticking"));
  world.RunFrames(1);
  owner->StopCoroutine(ended);
  owner->StopCoroutine(ticking);
  owner->StopCoroutine(ticking);
  owner->StopCoroutine(Coroutine());
  world.RunFrames(1);
  EXPECT_EQ(Marks(), Journal{"ticking@1"});
}

// Takes a pointer because the handle is known only after StartCoroutine returns, and by then the
// routine has run to its first wait. That wait must therefore come before *self is read.
Routine StopsItself(Recorder* owner, const Coroutine* self) {
  co_await engine::NextFrame();
  owner->StopCoroutine(*self);
  // The routine goes at its next wait; this line still runs.
  Mark("after stop");
  co_await engine::NextFrame();
  Mark("never");
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
  Coroutine self;
  self = owner->StartCoroutine(StopsItself(owner, &self));
  world.RunFrames(3);
  EXPECT_EQ(Marks(), Journal{"after stop@1"});
}

Routine StopsAll(Recorder* owner) {
  co_await engine::NextFrame();
  owner->StopAllCoroutines();
  co_await engine::NextFrame();
  Mark("never");
}

// In frame 1 the sibling ticks, then the second routine stops both. It is itself dropped at its
// next wait, so frames 2 and 3 add nothing.
TEST_F(RoutineTest, ARoutineThatStopsAllRoutinesOfItsOwnerStopsItselfToo) {
  owner->StartCoroutine(Named("sibling"));  // first, so it ticks once before the stop
  owner->StartCoroutine(StopsAll(owner));
  world.RunFrames(3);
  EXPECT_EQ(Marks(), Journal{"sibling@1"});
}

Routine DestroysItsNode(Node* node) {
  co_await engine::NextFrame();
  engine::DestroyImmediate(node);
  Mark("after destroy");
  co_await engine::NextFrame();
  Mark("never");
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnNodeEndsAtItsNextWait) {
  engine::Ref<Node> ref(node);
  owner->StartCoroutine(DestroysItsNode(node));
  world.RunFrames(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Marks(), Journal{"after destroy@1"});
}

// TwoFrames ends in frame 2 and the destroying routine waits one more, so the node goes in frame
// 3. The chain is dropped at the wait that follows, and neither "never" is reached.
Routine DestroysItsNodeNested(Node* node) {
  co_await TwoFrames();
  co_await DestroysItsNode(node);
  Mark("never");
}

TEST_F(RoutineTest, ANestedRoutineThatDestroysTheNodeEndsTheWholeChain) {
  owner->StartCoroutine(DestroysItsNodeNested(node));
  world.RunFrames(5);
  EXPECT_EQ(Marks(), Journal{"after destroy@3"});
}

// --- nesting ---

Routine Chain(int depth, int* deepest) {
  // Only the innermost call counts, so a result of 1 means that the bottom was reached exactly
  // once.
  if (depth == 0) {
    ++*deepest;
    co_return;
  }
  co_await Chain(depth - 1, deepest);
}

// Everything happens inside StartCoroutine, with no frame run: the chain goes down 100000 levels,
// comes back up and leaves no routine with the owner. Starting or finishing a nested routine must
// not add a native stack frame per level.
TEST_F(RoutineTest, AHundredThousandNestedRoutinesThatNeverWaitDoNotOverflowTheStack) {
  int deepest = 0;
  owner->StartCoroutine(Chain(100000, &deepest));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(world.engine().routines().CountOwnedBy(owner), 0u);
}

Routine WaitingChain(int depth, int* deepest) {
  if (depth == 0) {
    co_await engine::NextFrame();
    ++*deepest;
    co_return;
  }
  co_await WaitingChain(depth - 1, deepest);
}

// Only the bottom level waits. When it resumes, all its callers finish in that same frame; if each
// level took a frame of its own, the owner would still have a routine after frame 1.
TEST_F(RoutineTest, ADeepChainWaitingAtItsEndUnwindsInOneFrame) {
  int deepest = 0;
  owner->StartCoroutine(WaitingChain(1000, &deepest));
  EXPECT_EQ(deepest, 0);
  world.RunFrames(1);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(world.engine().routines().CountOwnedBy(owner), 0u);
}

TEST_F(RoutineTest, StoppingADeepChainWhileItWaitsFreesEveryFrame) {
  int deepest = 0;
  owner->StartCoroutine(WaitingChain(1000, &deepest));
  owner->StopAllCoroutines();
  world.RunFrames(1);
  EXPECT_EQ(deepest, 0);
}

// Throws after a wait, so the exception arises while a frame runs and not in the caller of
// StartCoroutine.
Routine Throws() {
  co_await engine::NextFrame();
  throw std::runtime_error("the board is gone");
}

// The throw comes in frame 1; the second frame shows that nothing is logged again. The handle's id
// can still be asked about after the routine has ended.
TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithALogLine) {
  Coroutine c = owner->StartCoroutine(Throws());
  world.RunFrames(2);
  ASSERT_EQ(world.logs().size(), 1u);
  EXPECT_EQ(world.logs()[0].type, engine::LogType::Exception);
  EXPECT_NE(world.logs()[0].message.find("the board is gone"), std::string::npos);
  EXPECT_FALSE(world.engine().routines().IsRunning(c.id()));
}

}  // namespace
