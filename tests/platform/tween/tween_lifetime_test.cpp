// How tweens end: cancelled by node or handle, their target destroyed under them, and
// callbacks that start and cancel tweens while the runner is walking them.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "tween_fixture.h"

namespace tween_test {
namespace {

using engine::Node;
using engine::Ref;
using engine::Tween;
using engine::Vector3;

// Checks when a tween stops counting as running, and that nothing it owns is called after that.
// Each test builds nodes and tweens on the fixture's engine, steps it in frames of 0.02 s, so that
// 1 s is 50 frames, and compares counters filled by the callbacks with the positions and handles
// left over. The callbacks capture locals of the test by reference, so a tween must have ended or
// been cancelled before those locals go away. Several expected counts rest on two rules: tweens
// are walked in the order they were made, and one made during a pass first steps on the next
// frame.
class TweenLifetimeTest : public TweenTest {};

// Cancelling a node takes in tweens bound to its components and tweens still waiting out a delay.
// The four on `a` are the move, the delayed rotation, the value bound to the fader and the value
// bound to the node itself.
TEST_F(TweenLifetimeTest, CancelNodeStopsEveryTweenOnItWithoutCompleting) {
  Node* a = MakeNode("a");
  Node* b = MakeNode("b");
  Fader* fader = a->AddComponent<Fader>();
  int completedOnA = 0;
  int updatesOnA = 0;
  auto count = [&] { ++completedOnA; };
  Tween::Move(a, {1, 0, 0}, 1.0f).OnComplete(count).OnUpdate([&](float) { ++updatesOnA; });
  // The start callback shares the completion counter, so a rotation that set off after its 2 s
  // delay despite the cancel would also break the final check for zero.
  Tween::RotateY(a, 90, 1.0f).SetDelay(2.0f).OnStart(count).OnComplete(count);
  Tween::Value(fader, 1.0f, 0.0f, 1.0f, [f = Ref<Fader>(fader)](float v) {
    f->alpha = v;
  }).OnComplete(count);
  Tween::Value(a, 0.0f, 1.0f, 1.0f, [](float) {}).OnComplete(count);
  int completedOnB = 0;
  Tween::Move(b, {0, 1, 0}, 1.0f).OnComplete([&] { ++completedOnB; });

  RunFrames(10);
  const Vector3 stoppedAt = a->position();
  const float alphaAtCancel = fader->alpha;
  const int updatesAtCancel = updatesOnA;
  EXPECT_EQ(Tween::Cancel(a), 4);
  EXPECT_FALSE(Tween::IsTweening(a));
  EXPECT_FALSE(Tween::IsTweening(fader));
  EXPECT_TRUE(Tween::IsTweening(b));

  // Three more seconds outlast both the 1 s tweens and the delayed rotation, which would have
  // ended at 3 s. The tween on `b` completes in this time, which shows that the runner kept
  // stepping.
  RunFrames(3 * kFramesPerSecond);
  EXPECT_EQ(a->position(), stoppedAt);
  EXPECT_EQ(fader->alpha, alphaAtCancel);
  EXPECT_EQ(updatesOnA, updatesAtCancel);
  EXPECT_EQ(completedOnA, 0);
  EXPECT_EQ(completedOnB, 1);
  EXPECT_EQ(b->position(), Vector3(0, 1, 0));
  EXPECT_EQ(Tween::RunningCount(), 0);
}

// The reverse of cancelling the node: naming the component ends the one tween bound to it, and the
// move on the node that holds it goes on.
TEST_F(TweenLifetimeTest, CancellingAComponentLeavesTheNodesOtherTweens) {
  Node* node = MakeNode();
  Fader* fader = node->AddComponent<Fader>();
  Tween::Move(node, {1, 0, 0}, 1.0f);
  Tween::Value(fader, 1.0f, 0.0f, 1.0f, [f = Ref<Fader>(fader)](float v) { f->alpha = v; });
  EXPECT_EQ(Tween::Cancel(fader), 1);
  EXPECT_TRUE(Tween::IsTweening(node));
  EXPECT_FALSE(Tween::IsTweening(fader));
}

TEST_F(TweenLifetimeTest, AHandleCancelsOnlyItsOwnTween) {
  Node* node = MakeNode();
  bool moveCompleted = false;
  bool scaleCompleted = false;
  Tween move = Tween::Move(node, {1, 0, 0}, 1.0f).OnComplete([&] { moveCompleted = true; });
  Tween scale = Tween::Scale(node, {2, 2, 2}, 1.0f).OnComplete([&] { scaleCompleted = true; });
  // After 25 of 50 frames the linear move is at x = 0.5. The cancel leaves the node there, neither
  // going back to 0 nor jumping to 1.
  RunFrames(kFramesPerSecond / 2);
  move.Cancel();
  EXPECT_FALSE(move.IsRunning());
  EXPECT_TRUE(scale.IsRunning());
  EXPECT_TRUE(Tween::IsTweening(node));

  RunFrames(kFramesPerSecond);
  EXPECT_FALSE(moveCompleted);
  EXPECT_TRUE(scaleCompleted);
  EXPECT_TRUE(Near(node->position(), {0.5f, 0, 0}, 1e-4f));
  EXPECT_FALSE(scale.IsRunning());

  // An ended tween's handle does nothing, and does not reach a newer tween.
  Tween later = Tween::Move(node, {0, 0, 5}, 1.0f);
  move.Cancel();
  scale.Cancel();
  // Had this reached the newer tween, the 9 s delay would keep the node from arriving at z = 5
  // within the 50 frames below, and the completion callback would fail the test.
  scale.SetDelay(9).SetEase(engine::Ease::OutBack).OnComplete([] { FAIL(); });
  EXPECT_TRUE(later.IsRunning());
  RunFrames(kFramesPerSecond);
  EXPECT_EQ(node->position(), Vector3(0, 0, 5));
}

// Runs two kinds of tween against three ways of losing the target: at once, at the end of the
// frame, and along with a parent. In each case the updates must stop, completion must not be
// reported, and an unrelated tween must carry on.
TEST_F(TweenLifetimeTest, ATargetDestroyedMidTweenEndsItQuietly) {
  struct Case {
    const char* name;
    // Makes a 1 s tween counting its updates and completion; returns what to destroy.
    std::function<engine::Object*(Node*, int& updates, int& completed)> start;
    std::function<void(engine::Engine&, engine::Object*)> destroy;
  };
  // The counters are references to the loop's own variables, so the callbacks go on writing to
  // them after this lambda has returned.
  auto moveTween = [](Node* n, int& updates, int& completed) -> engine::Object* {
    Tween::Move(n, {1, 1, 1}, 1.0f).OnUpdate([&](float) { ++updates; }).OnComplete([&] {
      ++completed;
    });
    return n;
  };
  auto boundValue = [](Node* n, int& updates, int& completed) -> engine::Object* {
    Fader* f = n->AddComponent<Fader>();
    Tween::Value(f, 0.0f, 1.0f, 1.0f, [f, &updates](float v) {
      f->alpha = v;  // a raw pointer on purpose: it must never run once f is gone
      ++updates;
    }).OnComplete([&] { ++completed; });
    return f;
  };
  // The engine takes nodes and components through different pointer types, so the plain object is
  // cast back to whichever it is before it is destroyed.
  auto now = [](engine::Engine& e, engine::Object* o) {
    if (auto* n = dynamic_cast<Node*>(o)) {
      e.DestroyImmediate(n);
    } else {
      e.DestroyImmediate(dynamic_cast<engine::Component*>(o));
    }
  };
  auto atEndOfFrame = [](engine::Engine& e, engine::Object* o) {
    if (auto* n = dynamic_cast<Node*>(o)) {
      e.Destroy(n);
    } else {
      e.Destroy(dynamic_cast<engine::Component*>(o));
    }
  };
  // Destroys two levels up for a component: from the component to its node, then to that node's
  // parent. The target is never named in the call, so its tween has to notice a loss that came
  // from above.
  auto itsParent = [](engine::Engine& e, engine::Object* o) {
    Node* n = dynamic_cast<Node*>(o);
    if (!n) n = dynamic_cast<engine::Component*>(o)->node();
    e.DestroyImmediate(n->parent());
  };
  const std::vector<Case> cases = {
      {"node tween, node destroyed at once", moveTween, now},
      {"node tween, node destroyed at the end of the frame", moveTween, atEndOfFrame},
      {"node tween, parent destroyed", moveTween, itsParent},
      {"bound value, component destroyed at once", boundValue, now},
      {"bound value, component destroyed at the end of the frame", boundValue, atEndOfFrame},
      {"bound value, its node's parent destroyed", boundValue, itsParent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* parent = MakeNode("parent");
    const Ref<Node> parentRef = parent;
    Node* node = MakeNode("node", parent);
    int updates = 0, completed = 0;
    engine::Object* target = c.start(node, updates, completed);
    // Bound to nothing and 2 s long, so it is still alive after the 61 frames run below (1.22 s).
    // It must be the one tween left in the count, which shows that the target's tween was dropped
    // and not just silenced.
    Tween other = Tween::Value(0.0f, 1.0f, 2.0f, [](float) {});

    RunFrames(10);
    c.destroy(engine_, target);
    RunFrames(1);  // a destroy at the end of this frame still lets this frame's step run
    const int updatesAfterDestroy = updates;
    RunFrames(kFramesPerSecond);
    EXPECT_EQ(updates, updatesAfterDestroy);
    // Ten frames ran before the destroy, and a destroy at the end of the frame allows one more
    // step, so 11 is the most a case can reach.
    EXPECT_LE(updates, 11);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(other.IsRunning());
    EXPECT_EQ(Tween::RunningCount(), 1);
    other.Cancel();
    // The reference gives null when the case has already destroyed the parent. Otherwise the
    // parent is removed here so that the next case starts without leftovers.
    if (Node* p = parentRef.get()) engine_.DestroyImmediate(p);
  }
}

// A null target gives a handle that is not running from the start and adds nothing to the count.
// The 2 s that follow are twice the tweens' length, so a callback that was still going to fire
// would have done so.
TEST_F(TweenLifetimeTest, ATweenOnAMissingTargetDoesNothing) {
  Tween move = Tween::Move(nullptr, {1, 0, 0}, 1.0f).OnComplete([] { FAIL(); });
  Tween value =
      Tween::Value(static_cast<engine::Object*>(nullptr), 0.0f, 1.0f, 1.0f, [](float) { FAIL(); });
  EXPECT_FALSE(move.IsRunning());
  EXPECT_FALSE(value.IsRunning());
  RunFrames(kFramesPerSecond * 2);
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenLifetimeTest, ACompleteCallbackCanStartTheNextTweenOnTheSameNode) {
  Node* node = MakeNode();
  std::vector<std::string> events;
  Tween second;
  Tween::Move(node, {1, 0, 0}, 0.5f).OnComplete([&] {
    events.push_back("first done");
    // The finished tween is off the node before its completion callback runs, so the callback can
    // ask whether the node is free and get a true answer.
    EXPECT_FALSE(Tween::IsTweening(node));
    second = Tween::Move(node, {1, 1, 0}, 0.5f)
                 .OnStart([&] { events.push_back("second starts"); })
                 .OnComplete([&] { events.push_back("second done"); });
  });
  RunFrames(kFramesPerSecond / 2);
  EXPECT_EQ(node->position(), Vector3(1, 0, 0));
  EXPECT_TRUE(Tween::IsTweening(node));
  EXPECT_TRUE(second.IsRunning());

  // The second tween was made during the runner's pass; it sets off on the next frame.
  RunFrames(kFramesPerSecond / 4);
  EXPECT_TRUE(Near(node->position(), {1, 0.48f, 0}, 1e-4f));
  // 50 / 4 is 12 in whole numbers, so the extra frame makes 12 + 13 = 25 frames, the full 0.5 s.
  // After the first 12 the move was at 0.24 / 0.5 = 0.48.
  RunFrames(kFramesPerSecond / 4 + 1);
  EXPECT_EQ(node->position(), Vector3(1, 1, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"first done", "second starts", "second done"}));
  EXPECT_FALSE(Tween::IsTweening(node));
}

// Both tweens last 0.2 s, which is 10 frames, and `mine` steps before `later` in each pass. An
// untouched tween therefore counts 10 updates, and a smaller number shows the exact step at which
// the cancel took hold.
TEST_F(TweenLifetimeTest, CallbacksCanCancelTweensWhileTheRunnerWalksThem) {
  struct Case {
    const char* name;
    // Wires the callbacks of `mine` (made first) and `later` (made after it).
    std::function<void(Tween& mine, Tween& later)> wire;
    int mineUpdates;
    int laterUpdates;
    bool mineCompletes;
    bool laterCompletes;
  };
  const std::vector<Case> cases = {
      {"update cancels its own tween",
       [](Tween& mine, Tween&) { mine.OnUpdate([mine](float) mutable { mine.Cancel(); }); }, 1, 10,
       false, true},
      {"start cancels its own tween: it never steps on",
       [](Tween& mine, Tween&) { mine.OnStart([mine]() mutable { mine.Cancel(); }); }, 0, 10, false,
       true},
      {"update cancels a tween later in the same pass",
       [](Tween& mine, Tween& later) {
         mine.OnUpdate([later](float p) mutable {
           // Progress is 0.4 on the fourth frame and 0.5 on the fifth. The cancel comes on the
           // fifth, before `later` has had its turn, so `later` stays at 4 updates.
           if (p > 0.45f) later.Cancel();
         });
       },
       10, 4, true, false},
      {"update cancels everything",
       [](Tween& mine, Tween&) { mine.OnUpdate([](float) { Tween::CancelAll(); }); }, 1, 0, false,
       false},
      // This complete callback takes the place of the one that counts mine as completed.
      {"complete cancels its own finished tween and one due later in the pass",
       [](Tween& mine, Tween& later) {
         // Completion comes on the tenth frame, when `later` has stepped 9 times and is about to
         // take its last step. Cancelling `mine` here, already finished, must change nothing.
         mine.OnComplete([mine, later]() mutable {
           mine.Cancel();
           later.Cancel();
         });
       },
       10, 9, false, false},
      {"update replaces its own update callback while it runs",
       [](Tween& mine, Tween&) {
         // The capture is big enough to live on the heap, so using it after the callback
         // has been destroyed under itself is caught.
         mine.OnUpdate([mine, note = std::string(64, 'x')](float) mutable {
           mine.OnUpdate([](float) {});
           EXPECT_EQ(note.size(), 64u);
         });
       },
       10, 10, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = MakeNode();
    int mineUpdates = 0, laterUpdates = 0;
    bool mineCompleted = false, laterCompleted = false;
    // Counts in the value callback and not in OnUpdate, because the cases put their own callback
    // there. The value callback runs first in a step, so a tween that cancels itself in OnUpdate
    // has counted 1, while one cancelled in OnStart has counted 0.
    Tween mine = Tween::Value(node, 0.0f, 1.0f, 0.2f, [&](float) {
                   ++mineUpdates;
                 }).OnComplete([&] { mineCompleted = true; });
    Tween later = Tween::Value(node, 0.0f, 1.0f, 0.2f, [&](float) {
                    ++laterUpdates;
                  }).OnComplete([&] { laterCompleted = true; });
    c.wire(mine, later);
    RunFrames(20);
    EXPECT_EQ(mineUpdates, c.mineUpdates);
    EXPECT_EQ(laterUpdates, c.laterUpdates);
    EXPECT_EQ(mineCompleted, c.mineCompletes);
    EXPECT_EQ(laterCompleted, c.laterCompletes);
    EXPECT_EQ(Tween::RunningCount(), 0);
    engine::DestroyImmediate(node);
  }
}

TEST_F(TweenLifetimeTest, ACallbackMakingManyTweensDuringThePassIsSafe) {
  std::vector<Node*> nodes;
  for (int i = 0; i < 8; ++i) nodes.push_back(MakeNode());
  int made = 0;
  int completed = 0;
  // Each step of the driver makes new tweens from inside its own callback, more than the
  // runner holds, while the runner is walking its tweens.
  Tween::Value(0.0f, 1.0f, 0.1f, [&](float) {
    // The driver lasts 0.1 s, so it steps 5 times and makes 8 moves each time, 40 in all. Each
    // move takes 2 frames from the frame after it was made, so the last ones end on frame 7 of the
    // 10.
    for (Node* n : nodes) {
      Tween::Move(n, {1, 2, 3}, 0.04f).OnComplete([&] { ++completed; });
      ++made;
    }
  });
  RunFrames(10);
  EXPECT_EQ(made, 40);
  EXPECT_EQ(completed, 40);
  for (Node* n : nodes) EXPECT_EQ(n->position(), Vector3(1, 2, 3));
}

TEST_F(TweenLifetimeTest, DelayedTweensAreRunningAndCancelAllStopsThem) {
  Node* node = MakeNode();
  bool started = false;
  Tween t = Tween::Move(node, {1, 0, 0}, 1.0f).SetDelay(1.0f).OnStart([&] { started = true; });
  Tween free = Tween::Value(0.0f, 1.0f, 1.0f, [](float) {});
  // Only 0.2 s of the 1 s delay has passed, so the move has not started, yet it counts as running
  // and as tweening its node.
  RunFrames(10);
  EXPECT_TRUE(t.IsRunning());
  EXPECT_TRUE(Tween::IsTweening(node));
  EXPECT_EQ(Tween::RunningCount(), 2);
  Tween::CancelAll();
  EXPECT_FALSE(t.IsRunning());
  EXPECT_FALSE(free.IsRunning());
  // Two seconds go past the end of the delay, so a move that had merely been paused would have
  // started and shifted the node.
  RunFrames(kFramesPerSecond * 2);
  EXPECT_FALSE(started);
  EXPECT_EQ(node->position(), Vector3(0, 0, 0));
}

TEST_F(TweenLifetimeTest, HandlesFromAnEarlierEngineReachNothingInTheNextOne) {
  Tween old;
  {
    // A newly made engine becomes the current one, and the static Tween calls go to it until the
    // block ends and destroys it.
    engine::Engine previous;
    previous.CreateScene("old");
    old = Tween::Value(0.0f, 1.0f, 1.0f, [](float) {});
    EXPECT_TRUE(old.IsRunning());
  }
  // engine_ is current again, with tweens of its own.
  Tween mine = Tween::Value(0.0f, 1.0f, 1.0f, [](float) {});
  EXPECT_FALSE(old.IsRunning());
  old.Cancel();
  EXPECT_TRUE(mine.IsRunning());
}

}  // namespace
}  // namespace tween_test
