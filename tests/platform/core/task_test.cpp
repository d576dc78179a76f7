// Task: a handle over a routine that starts in the next frame and can be stopped at its
// current wait.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/task.h"
#include "platform/core/time.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::Recorder;
using engine::Node;
using engine::Routine;
using engine::Task;
using Journal = std::vector<std::string>;

// Each entry pairs the text with the frame it was written in, so one comparison checks both order
// and timing. The '@' also lets a test tell these marks from other entries in the shared journal.
void Mark(const std::string& what) {
  Recorder::Journal().push_back(what + "@" + std::to_string(engine::Time::frameCount()));
}

Routine ThreeSteps() {
  Mark("first");
  co_await engine::NextFrame();
  Mark("second");
  co_await engine::NextFrame();
  Mark("third");
}

// Has no end of its own, so the routine stops ticking only when its task is stopped or its owner
// goes.
Routine Forever() {
  for (;;) {
    Mark("tick");
    co_await engine::NextFrame();
  }
}

class TaskTest : public ::testing::Test {
 protected:
  // The journal is static and outlives a test, so whatever an earlier test left in it is taken out
  // first.
  void SetUp() override { Recorder::Take(); }

  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
};

TEST_F(TaskTest, ItsFirstStepRunsInTheNextFrameNotAtCreation) {
  world.RunFrames(2);
  Task task(ThreeSteps());
  EXPECT_EQ(Recorder::Take(), Journal{});
  world.RunFrames(4);
  // The task is made between frames 2 and 3, so its three steps fall in frames 3, 4 and 5. Frame 6
  // runs too and shows that nothing follows.
  EXPECT_EQ(Recorder::Take(), (Journal{"first@3", "second@4", "third@5"}));
}

TEST_F(TaskTest, ATaskCreatedInUpdateStartsInTheFollowingFrame) {
  auto* recorder = Node::Create("node")->AddComponent<Recorder>();
  world.RunFrames(1);
  std::vector<Task> tasks;
  recorder->actions["Update"] = [&tasks](Recorder& r) {
    r.actions.clear();
    tasks.emplace_back(ThreeSteps());
  };
  Recorder::Take();
  // Frame 2's Update creates the task and frame 3 runs its first step; a start within the creating
  // frame would read first@2.
  world.RunFrames(2);
  Journal marks;
  for (const std::string& e : Recorder::Take())
    if (e.find('@') != std::string::npos) marks.push_back(e);
  EXPECT_EQ(marks, Journal{"first@3"});
}

TEST_F(TaskTest, IsRunningFromTheStartUntilItEndsByItself) {
  Task task(ThreeSteps());
  // The first sample is taken before any frame, when the task is waiting to start and already
  // counts as running. The routine returns in frame 3, so the sample after that frame is the first
  // false one.
  std::vector<bool> running{task.Running()};
  for (int i = 0; i < 4; ++i) {
    world.RunFrames(1);
    running.push_back(task.Running());
  }
  EXPECT_EQ(running, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(TaskTest, StopEndsItAtItsCurrentWaitAndRunningIsFalseAtOnce) {
  Task task(ThreeSteps());
  world.RunFrames(1);
  task.Stop();
  EXPECT_FALSE(task.Running());
  world.RunFrames(3);
  EXPECT_EQ(Recorder::Take(), Journal{"first@1"});
}

TEST_F(TaskTest, StopBeforeTheFirstStepRunsNothing) {
  Task task(ThreeSteps());
  task.Stop();
  world.RunFrames(3);
  EXPECT_EQ(Recorder::Take(), Journal{});
}

// Takes a pointer because the routine has to exist before the task that will hold it. Stop does
// not cut the routine off in mid-step: the code up to the next co_await still runs, and only what
// lies behind that wait is dropped.
Routine StopsItsTask(Task* task) {
  Mark("first");
  co_await engine::NextFrame();
  task->Stop();
  Mark("stopped");
  EXPECT_FALSE(task->Running());
  co_await engine::NextFrame();
  Mark("never");
}

TEST_F(TaskTest, ATaskStoppedFromItsOwnRoutineEndsAtItsNextWait) {
  Task task;
  // The routine is handed the address of the still empty task and first reads it in frame 2, well
  // after this assignment has filled it.
  task = Task(StopsItsTask(&task));
  world.RunFrames(4);
  EXPECT_EQ(Recorder::Take(), (Journal{"first@1", "stopped@2"}));
}

TEST_F(TaskTest, StoppingAnEndedOrEmptyTaskDoesNothing) {
  Task ended(ThreeSteps());
  world.RunFrames(4);
  // Started after four frames, this one ticks in frames 5 and 6. It is here to show that stopping
  // an ended task, even twice, does not reach a routine that began later.
  Task other(Forever());
  ended.Stop();
  ended.Stop();
  Task empty;
  empty.Stop();
  EXPECT_FALSE(empty.Running());
  world.RunFrames(2);
  EXPECT_TRUE(other.Running());
  Journal journal = Recorder::Take();
  EXPECT_EQ(journal.back(), "tick@6");
}

TEST_F(TaskTest, ATaskWithoutAutoStartRunsOnlyAfterStart) {
  Task task(ThreeSteps(), false);
  world.RunFrames(3);
  EXPECT_FALSE(task.Running());
  EXPECT_EQ(Recorder::Take(), Journal{});
  // Three frames have gone by, so a start here puts the first step in frame 4, just as creating
  // the task here would.
  task.Start();
  EXPECT_TRUE(task.Running());
  task.Start();  // a second Start changes nothing
  world.RunFrames(3);
  EXPECT_EQ(Recorder::Take(), (Journal{"first@4", "second@5", "third@6"}));
}

TEST_F(TaskTest, ATaskWithAnOwnerEndsWhenTheOwnerIsDestroyed) {
  auto* owner = Node::Create("owner")->AddComponent<Recorder>();
  Task task(Forever(), true, owner);
  world.RunFrames(2);
  engine::DestroyImmediate(owner);
  // Checked before another frame runs: the loss of the owner shows in Running at once.
  EXPECT_FALSE(task.Running());
  world.RunFrames(2);
  Journal marks;
  for (const std::string& e : Recorder::Take())
    if (e.find('@') != std::string::npos) marks.push_back(e);
  EXPECT_EQ(marks, (Journal{"tick@1", "tick@2"}));
}

TEST_F(TaskTest, ATaskWithAnOwnerKeepsRunningWhileTheOwnersNodeIsInactive) {
  auto* owner = Node::Create("owner")->AddComponent<Recorder>();
  Task task(Forever(), true, owner);
  world.RunFrames(1);
  // The owner still exists, and only its destruction ends the task; an inactive node does not
  // pause or stop it.
  owner->node()->SetActive(false);
  world.RunFrames(2);
  EXPECT_TRUE(task.Running());
}

TEST_F(TaskTest, ATaskWhoseOwnerWentAwayBeforeStartNeverRuns) {
  auto* owner = Node::Create("owner")->AddComponent<Recorder>();
  Task task(Forever(), false, owner);
  engine::DestroyImmediate(owner);
  // The task was given its owner while that was alive, so Start has to notice that it has since
  // gone.
  task.Start();
  world.RunFrames(2);
  EXPECT_FALSE(task.Running());
  Journal marks;
  for (const std::string& e : Recorder::Take())
    if (e.find('@') != std::string::npos) marks.push_back(e);
  EXPECT_EQ(marks, Journal{});
}

TEST_F(TaskTest, CopiesOfATaskShareItsRoutine) {
  Task task(ThreeSteps(), false);
  Task copy = task;
  copy.Start();
  EXPECT_TRUE(task.Running());
  // Started through one handle and stopped through the other, with no frame between, so the
  // routine never reaches its first step.
  task.Stop();
  EXPECT_FALSE(copy.Running());
  world.RunFrames(2);
  EXPECT_EQ(Recorder::Take(), Journal{});
}

}  // namespace
