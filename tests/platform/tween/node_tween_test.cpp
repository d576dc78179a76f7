// Node tweens under fixed 0.02 s frames: where the node is half way and at the end, delays,
// start values read at the start, rotations about one axis, game time.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "tween_fixture.h"

namespace tween_test {
namespace {

using engine::Ease;
using engine::Node;
using engine::Tween;
using engine::Vector3;
namespace math = engine::math;

// One tween of a node, described by functions so that moves in world space, moves in local space
// and scaling share the same checks. place runs before start, and read has to look at the same
// property that start animates.
struct MotionCase {
  std::string name;
  std::function<void(Node* node)> place;   // the node before the tween
  std::function<Tween(Node* node)> start;  // a 1 s tween
  std::function<Vector3(const Node* node)> read;
  Vector3 half;  // after 0.5 s
  Vector3 end;
  bool exactEnd;  // false where the node's world <-> local conversion rounds
};

class NodeTweenTest : public TweenTest {};

// Each case gets its own parent and child. 25 frames of 0.02 s bring the 1 s tween to its middle
// and 25 more to its end, where the callback, the handle and the node's tween state must all agree
// that it is over.
TEST_F(NodeTweenTest, ReachesTheEasedMidPointAndLandsOnTheTarget) {
  auto position = [](const Node* n) { return n->position(); };
  auto local = [](const Node* n) { return n->localPosition(); };
  auto scale = [](const Node* n) { return n->localScale(); };
  const std::vector<MotionCase> cases = {
      // Straight interpolation at 1 would miss these targets by a rounding error.
      {"move with no ease set runs linear",
       [](Node* n) {
         n->SetPosition({-3, 0.9f, 5});
       },
       [](Node* n) {
         return Tween::Move(n, {0.3f, 0.2f, 0.1f}, 1.0f);
       },
       position,
       {-1.35f, 0.55f, 2.55f},
       {0.3f, 0.2f, 0.1f},
       true},
      {"move in quad covers a quarter by half time",
       [](Node* n) {
         n->SetPosition({0, 0, 0});
       },
       [](Node* n) {
         // In quad gives 0.25 at half time, so x is 8 * 0.25 = 2 and z is -4 * 0.25 = -1.
         return Tween::Move(n, {8, 0, -4}, 1.0f).SetEase(Ease::InQuad);
       },
       position,
       {2, 0, -1},
       {8, 0, -4},
       true},
      {"move out back is past the target by half time",
       [](Node* n) {
         n->SetPosition({0, 0, 0});
       },
       [](Node* n) {
         // Out back gives 1.0876975 at half time, so y is 10.876975. The eased value must reach
         // the interpolation unclamped, or the node would stop at 10.
         return Tween::Move(n, {0, 10, 0}, 1.0f).SetEase(Ease::OutBack);
       },
       position,
       {0, 10.876975f, 0},
       {0, 10, 0},
       true},
      {"local move under a moved and scaled parent",
       [](Node* n) {
         // The parent's offset and scale must not show in a local move: the local position still
         // runs from 0 to 1 on each axis and reads 0.5 half way.
         n->parent()->SetPosition({10, 0, 0});
         n->parent()->SetLocalScale({2, 2, 2});
       },
       [](Node* n) {
         return Tween::MoveLocal(n, {1, 1, 1}, 1.0f);
       },
       local,
       {0.5f, 0.5f, 0.5f},
       {1, 1, 1},
       true},
      {"world move under a moved and scaled parent",
       [](Node* n) {
         n->parent()->SetPosition({10, 0, 0});
         n->parent()->SetLocalScale({2, 2, 2});
       },
       [](Node* n) {
         // The node sets off from its parent's place at x = 10, so half way is (5, 2, 0). The
         // world target (0, 4, 0) corresponds to local (-5, 2, 0) under this parent, and that
         // conversion is why the end is compared with a tolerance.
         return Tween::Move(n, {0, 4, 0}, 1.0f);
       },
       position,
       {5, 2, 0},
       {0, 4, 0},
       false},
      {"scale out quad",
       [](Node*) {},
       [](Node* n) {
         // Scale starts at 1 and out quad gives 0.75 at half time: 1 + 2 * 0.75 = 2.5. The z axis
         // has equal start and target and must stay at 1.
         return Tween::Scale(n, {3, 3, 1}, 1.0f).SetEase(Ease::OutQuad);
       },
       scale,
       {2.5f, 2.5f, 1},
       {3, 3, 1},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* parent = MakeNode("parent");
    Node* node = MakeNode("node", parent);
    c.place(node);
    // The callback holds this counter by reference, so the tween has to be finished before the
    // loop body ends.
    int completed = 0;
    Tween t = c.start(node).OnComplete([&] { ++completed; });

    RunFrames(kFramesPerSecond / 2);
    EXPECT_TRUE(Near(c.read(node), c.half, 1e-4f));
    EXPECT_TRUE(t.IsRunning());

    RunFrames(kFramesPerSecond / 2);
    if (c.exactEnd) {
      // Exact on purpose: start + (target - start) * 1 can round to a neighbour of the target, so
      // the last step has to give the target itself.
      EXPECT_EQ(c.read(node), c.end);
    } else {
      EXPECT_TRUE(Near(c.read(node), c.end, 1e-5f));
    }
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(Tween::IsTweening(node));

    // Extra frames after the end show that completion fires once and is not repeated by a tween
    // that lingers.
    RunFrames(5);
    EXPECT_EQ(completed, 1);
    engine::DestroyImmediate(parent);
  }
}

// Pins down the frame on which a delay ends. The start callback fires on that frame, but no tween
// time has passed yet, so the node first moves on the frame after.
TEST_F(NodeTweenTest, NothingMovesDuringTheDelayAndStartFiresWhenItEnds) {
  Node* node = MakeNode();
  int started = 0;
  int completed = 0;
  Tween t =
      Tween::Move(node, {1, 0, 0}, 1.0f).SetDelay(0.5f).OnStart([&] { ++started; }).OnComplete([&] {
        ++completed;
      });

  // Frames 1 to 24 reach 0.48 s, the last moment still inside the 0.5 s delay.
  for (int frame = 1; frame < 25; ++frame) {
    RunFrames(1);
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(node->position(), Vector3(0, 0, 0));
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(t.IsRunning());
  }
  RunFrames(1);  // 0.5 s: the delay is over
  EXPECT_EQ(started, 1);
  EXPECT_EQ(node->position(), Vector3(0, 0, 0));

  // Counted from the end of the delay: 25 frames to the middle and 50 to the target, which makes
  // 75 frames in all.
  RunFrames(kFramesPerSecond / 2);
  EXPECT_TRUE(Near(node->position(), {0.5f, 0, 0}, 1e-4f));
  RunFrames(kFramesPerSecond / 2);
  EXPECT_EQ(node->position(), Vector3(1, 0, 0));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(completed, 1);
}

TEST_F(NodeTweenTest, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
  Node* node = MakeNode();
  // The returned handle is dropped here, and the tween must run on without it.
  Tween::Move(node, {10, 0, 0}, 1.0f).SetDelay(0.2f);
  RunFrames(3);
  node->SetPosition({4, 0, 0});  // still in the delay: the tween should set off from here
  // Seven more frames finish the 0.2 s delay at frame 10, then 25 reach the middle. From 4 to 10
  // that is x = 7; a start value read when the tween was made would give 5.
  RunFrames(7 + kFramesPerSecond / 2);
  EXPECT_TRUE(Near(node->position(), {7, 0, 0}, 1e-4f));
  RunFrames(kFramesPerSecond / 2);
  EXPECT_EQ(node->position(), Vector3(10, 0, 0));
}

// A tween without length has no ratio of elapsed time to duration to work from, so it must go
// straight to progress 1. It still takes a frame to do so and still fires start, update and
// complete, once each.
TEST_F(NodeTweenTest, ZeroDurationLandsOnTheFirstFrameAfterItsDelay) {
  struct Case {
    const char* name;
    float delay;
    int landingFrame;
  };
  // A delay of 0.1 s is five frames of 0.02 s. The tween lands on the very frame that ends the
  // delay, unlike a tween with a duration, which is still at its start then.
  const std::vector<Case> cases = {
      {"no delay", 0.0f, 1},
      {"0.1 s delay", 0.1f, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = MakeNode();
    int started = 0, updated = 0, completed = 0;
    // Starts at a value the update must overwrite, so a callback that never ran cannot pass for
    // one that reported 1.
    float lastProgress = -1;
    Tween::Move(node, {0, 3, 0}, 0.0f)
        .SetDelay(c.delay)
        .OnStart([&] { ++started; })
        .OnUpdate([&](float p) {
          ++updated;
          lastProgress = p;
        })
        .OnComplete([&] { ++completed; });
    // Without a delay this runs no frames at all, so the checks below show that making the tween
    // neither moves the node nor completes it.
    RunFrames(c.landingFrame - 1);
    EXPECT_EQ(node->position(), Vector3(0, 0, 0));
    EXPECT_EQ(completed, 0);
    RunFrames(1);
    EXPECT_EQ(node->position(), Vector3(0, 3, 0));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(lastProgress, 1.0f);
    EXPECT_EQ(completed, 1);
    engine::DestroyImmediate(node);
  }
}

// The callback gets progress after easing, not the raw share of time. The first call comes after
// one frame with (1 / 5)^2 = 0.04, so there is no call with 0.
TEST_F(NodeTweenTest, UpdateGetsTheEasedProgressEndingAtExactlyOne) {
  Node* node = MakeNode();
  std::vector<float> progress;
  Tween::Scale(node, {2, 2, 2}, 0.1f).SetEase(Ease::InQuad).OnUpdate([&](float p) {
    progress.push_back(p);
  });
  // The tween lasts five frames. The other five would reveal updates that go on after the end.
  RunFrames(10);
  // An ASSERT, since the lines below index up to progress[4] and must not run on a shorter list.
  ASSERT_EQ(progress.size(), 5u);
  const float expected[] = {0.04f, 0.16f, 0.36f, 0.64f, 1.0f};  // (k / 5)^2
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(progress[i], expected[i], 1e-5f) << "step " << i;
  EXPECT_EQ(progress[4], 1.0f);
}

TEST_F(NodeTweenTest, RunsOnGameTime) {
  struct Case {
    const char* name;
    float timeScale;
    int frames;
    float expectedX;
  };
  // With no ease set, x equals the game seconds passed. 50 frames at half speed are 50 * 0.02 *
  // 0.5 = 0.5 s, and 10 frames at double speed are 10 * 0.02 * 2 = 0.4 s.
  const std::vector<Case> cases = {
      {"half speed takes twice the frames", 0.5f, kFramesPerSecond, 0.5f},
      {"paused game stops the tween", 0.0f, kFramesPerSecond * 3, 0.0f},
      {"double speed", 2.0f, 10, 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The time scale is set through a static call and not per tween, so each case sets its own
    // before its frames run.
    engine::Time::SetTimeScale(c.timeScale);
    Node* node = MakeNode();
    Tween::Move(node, {1, 0, 0}, 1.0f);
    RunFrames(c.frames);
    EXPECT_TRUE(Near(node->position(), {c.expectedX, 0, 0}, 1e-4f));
    engine::DestroyImmediate(node);
  }
}

// A turn about one axis. toDegrees is the angle to arrive at, not the amount to turn, and may be
// negative, while the expected angles are written the way the node reports them.
struct AxisCase {
  const char* name;
  Vector3 startAngles;
  std::function<Tween(Node*, float toDegrees)> rotate;
  int axis;
  float toDegrees;
  Vector3 halfAngles;  // as read back, each in [0, 360)
  Vector3 endAngles;
};

// The angle itself is interpolated, then read back wrapped. From 30 to -60 the middle is -15, read
// as 345, and the end is read as 300. The last row turns y from 90 to 0 while the -80 tilt about
// x, read as 280, has to stay as it is.
TEST_F(NodeTweenTest, RotationAboutOneAxisTurnsFromItsCurrentAngle) {
  auto x = [](Node* n, float to) { return Tween::RotateX(n, to, 1.0f); };
  auto y = [](Node* n, float to) { return Tween::RotateY(n, to, 1.0f); };
  auto z = [](Node* n, float to) { return Tween::RotateZ(n, to, 1.0f); };
  // Each turns to "its current angle - 90".
  const std::vector<AxisCase> cases = {
      {"about the vertical axis", {0, 30, 0}, y, 1, 30 - 90, {0, 345, 0}, {0, 300, 0}},
      {"about the vertical axis from no turn", {0, 0, 0}, y, 1, -90, {0, 315, 0}, {0, 270, 0}},
      {"about x", {20, 0, 0}, x, 0, 20 - 90, {335, 0, 0}, {290, 0, 0}},
      {"about z through zero", {0, 0, 45}, z, 2, 45 - 90, {0, 0, 0}, {0, 0, 315}},
      {"about the vertical axis keeps a tilt", {-80, 90, 0}, y, 1, 0, {280, 45, 0}, {280, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = MakeNode();
    node->SetLocalEulerAngles(c.startAngles);
    c.rotate(node, c.toDegrees);

    RunFrames(kFramesPerSecond / 2);
    const Vector3 half = node->localEulerAngles();
    // Compared as angles rather than plain numbers, because a result a hair below zero reads back
    // as almost 360. The z row, whose middle is exactly 0, depends on this.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(AngleNear(half[i], c.halfAngles[i], 1e-2f)) << i;

    RunFrames(kFramesPerSecond / 2);
    const Vector3 end = node->localEulerAngles();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(AngleNear(end[i], c.endAngles[i], 1e-3f)) << i;
    // Compares the whole orientation as well, since one orientation can be written as more than
    // one set of Euler angles.
    EXPECT_LT(math::Angle(node->localRotation(), math::Euler(c.endAngles)), 1e-2f);
    engine::DestroyImmediate(node);
  }
}

// The rotation counterpart of the start value test for moves: an angle set during the delay is the
// one the turn sets off from.
TEST_F(NodeTweenTest, RotationAboutOneAxisReadsTheAngleWhenItStarts) {
  Node* node = MakeNode();
  Tween::RotateY(node, -90, 1.0f).SetDelay(0.1f);
  RunFrames(2);
  node->SetLocalEulerAngles({0, 30, 0});
  // Three frames finish the 0.1 s delay and 25 reach the middle: from 30 to -90 that is -30. An
  // angle read when the tween was made would give -45.
  RunFrames(3 + kFramesPerSecond / 2);
  EXPECT_TRUE(AngleNear(node->localEulerAngles().y, -30, 1e-2f));
}

TEST_F(NodeTweenTest, RotateByTurnsAboutTheNodesOwnOrTheWorldsAxis) {
  struct Case {
    const char* name;
    bool selfSpace;
    Vector3 forwardAtEnd;
  };
  // The node is rolled 90 degrees about z, so its own up is the world's -x. A quarter turn
  // about its own up swings its nose up to +y; about the world's up, to +x.
  const std::vector<Case> cases = {
      {"own axis", true, {0, 1, 0}},
      {"world axis", false, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = MakeNode();
    node->SetLocalEulerAngles({0, 0, 90});
    Tween::RotateBy(node, math::Up, 90, 1.0f, c.selfSpace);
    RunFrames(kFramesPerSecond);
    // Checks where the nose points instead of the Euler angles, because with the nose straight up
    // the pitch is at 90 degrees, where yaw and roll can no longer be told apart.
    EXPECT_TRUE(Near(node->forward(), c.forwardAtEnd, 1e-5f));
    engine::DestroyImmediate(node);
  }
}

// A full turn ends in the orientation it began with, so blending between the start and end
// rotations would not move the node at all. The checks on the way, 10 + 72 = 82 and 10 + 180 = 190
// degrees, show that the angle itself is what advances.
TEST_F(NodeTweenTest, RotateByAFullTurnGoesAllTheWayRound) {
  Node* node = MakeNode();
  node->SetLocalEulerAngles({0, 10, 0});
  const engine::Quaternion start = node->localRotation();
  Tween::RotateBy(node, {0, 2, 0}, 360, 1.0f);  // the axis need not be unit length
  RunFrames(10);                                // a fifth of the way: 72 degrees
  EXPECT_TRUE(AngleNear(node->localEulerAngles().y, 82, 1e-2f));
  RunFrames(15);  // half way: facing the other way
  EXPECT_TRUE(AngleNear(node->localEulerAngles().y, 190, 1e-2f));
  RunFrames(25);
  EXPECT_LT(math::Angle(node->localRotation(), start), 1e-2f);
}

TEST_F(NodeTweenTest, RotateToARotationTakesTheShorterArc) {
  using engine::Quaternion;
  // Each case places, turns and reads the node in one space, world or local. Mixing them within a
  // case would compare unrelated rotations.
  struct Case {
    const char* name;
    std::function<void(Node*, const Vector3& degrees)> place;
    std::function<Tween(Node*, const Quaternion&)> rotate;
    std::function<Quaternion(const Node*)> read;
  };
  const std::vector<Case> cases = {
      {"world", [](Node* n, const Vector3& d) { n->SetEulerAngles(d); },
       [](Node* n, const Quaternion& q) { return Tween::Rotate(n, q, 1.0f); },
       [](const Node* n) { return n->rotation(); }},
      {"local", [](Node* n, const Vector3& d) { n->SetLocalEulerAngles(d); },
       [](Node* n, const Quaternion& q) { return Tween::RotateLocal(n, q, 1.0f); },
       [](const Node* n) { return n->localRotation(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* parent = MakeNode("parent");
    // The tilted parent makes the node's world and local rotations differ, so a tween that works
    // in the wrong space misses its target.
    parent->SetLocalEulerAngles({0, 0, 30});
    Node* node = MakeNode("node", parent);
    // From 10 to 350 degrees about y is 20 degrees back through 0, not 340 through 180.
    c.place(node, {0, 10, 0});
    const Quaternion target = math::Euler(0, 350, 0);
    c.rotate(node, target);
    RunFrames(kFramesPerSecond / 2);
    // Half of the 20 degree arc from 10 back to 350 is 0. The long way round would face 180 here.
    EXPECT_LT(math::Angle(c.read(node), math::Euler(0, 0, 0)), 1e-2f);
    RunFrames(kFramesPerSecond / 2);
    EXPECT_LT(math::Angle(c.read(node), target), 1e-2f);
    engine::DestroyImmediate(parent);
  }
}

// A zero vector cannot be normalised into an axis. The tween must log that and leave the rotation
// alone, yet still run its course, so that code waiting for completion is not left hanging.
TEST_F(NodeTweenTest, ATurnAboutAnAxisWithNoDirectionIsReportedAndStillCompletes) {
  std::vector<std::string> errors;
  const auto token = engine::Debug::Subscribe([&](const engine::LogEntry& e) {
    if (e.type == engine::LogType::Error) errors.push_back(e.message);
  });
  Node* node = MakeNode();
  node->SetLocalEulerAngles({0, 40, 0});
  bool completed = false;
  Tween::RotateBy(node, {0, 0, 0}, 90, 0.2f).OnComplete([&] { completed = true; });
  RunFrames(10);
  // The subscriber writes to the local errors list, so it has to be removed before the list goes
  // out of scope.
  engine::Debug::Unsubscribe(token);
  // One message for the whole tween, not one for each of its ten frames.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(AngleNear(node->localEulerAngles().y, 40, 1e-3f));
}

}  // namespace
}  // namespace tween_test
