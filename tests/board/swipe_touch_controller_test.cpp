// The menu swipe (a finger anywhere pushes the camera rig through its rigid body, it glides
// and brakes, it stays between x 20 and 95), the gyroscope rotator and the draggable panel.
#include "board/touch_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "board/camera_rotator_kwb.h"
#include "board/drag_ui.h"
#include "board/gwiazdki.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/core/node.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"
#include "support/touch_script.h"

using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// The rig as the menu has it: a weightless body free to slide along x only, the menu
// camera on it, a sparkle for the finger, and a controller that is only data.
struct SwipeTest : ::testing::Test {
  test::TestWorld world;  // 0.02 s frames: one physics step a frame
  Node* rig = nullptr;
  engine::Rigidbody* rb = nullptr;
  TouchController* swipe = nullptr;
  Gwiazdki* sparkle = nullptr;
  engine::Camera* cam = nullptr;

  void SetUp() override {
    RegisterGameTypes();
    engine::Screen::Reset();
    world.NewScene("game");
    rig = Node::Create("TouchController");
    rig->SetPosition({50, 0, -8.3f});
    rb = rig->AddComponent<engine::Rigidbody>();
    rb->useGravity = false;
    rb->constraints = engine::kFreezePositionY | engine::kFreezePositionZ | engine::kFreezeRotation;
    Node* c = Node::Create("CameraMenu", rig);
    c->tag = "MainCamera";
    cam = c->AddComponent<engine::Camera>();

    Node* s = Node::Create("GwiazdkiPalec");
    s->AddComponent<engine::ParticleSystem>();
    sparkle = s->AddComponent<Gwiazdki>();

    Node* t = Node::Create("Tessaro");
    t->SetActive(false);
    Tessaro* tessaro = t->AddComponent<Tessaro>();
    tessaro->cameraMenu = cam;
    tessaro->touchController = rig;

    rig->SetActive(false);
    swipe = rig->AddComponent<TouchController>();
    swipe->speed = 0.9f;
    swipe->gwiazdki = sparkle;
    rig->SetActive(true);
    world.RunFrames(1);
  }

  float X() const { return rig->position().x; }
  float Emission() const { return sparkle->ps->emission.rateOverTime.constant(); }
};

TEST_F(SwipeTest, AQuickSwipeLeftMovesTheMenuRightAndItGlidesWhileBraking) {
  test::TouchScript touch(world);
  touch.Touch({900, 360});
  touch.Drag({{900, 360}, {500, 360}}, 10);  // 40 px a frame to the left
  const float atRelease = X();
  EXPECT_GT(atRelease, 50.3f);
  touch.Release();
  EXPECT_EQ(swipe->force, Vector3(0, 0, 0));

  // It goes on moving right after the finger has left, slower every step.
  float last = X();
  float lastSpeed = rb->velocity().x;
  EXPECT_GT(lastSpeed, 0);
  for (int i = 0; i < 20; ++i) {
    world.RunFrames(1);
    EXPECT_GT(X(), last);
    EXPECT_LT(rb->velocity().x, lastSpeed);
    EXPECT_NEAR(rb->velocity().x, lastSpeed * 0.98f, 1e-3f);
    last = X();
    lastSpeed = rb->velocity().x;
  }
  // Only along x: the swipe's up and down does not lift the rig.
  EXPECT_FLOAT_EQ(rig->position().y, 0);
  EXPECT_FLOAT_EQ(rig->position().z, -8.3f);
}

TEST_F(SwipeTest, AMoveSetsTheForceFromTheFingersTravelAndEachStepLeavesATenth) {
  test::TouchScript touch(world);
  touch.Touch({600, 300});
  touch.input().Move({590, 310});
  world.RunFrames(1);
  // (previous - current) * speed, before this frame's physics step took a tenth of it.
  EXPECT_NEAR(swipe->force.x, 10 * 0.9f * 0.1f, 1e-4f);
  EXPECT_NEAR(swipe->force.y, -10 * 0.9f * 0.1f, 1e-4f);
  EXPECT_EQ(swipe->force.z, 0);
  touch.Hold(1);  // held still: no move event, the force fades
  EXPECT_NEAR(swipe->force.x, 10 * 0.9f * 0.01f, 1e-4f);
  EXPECT_NEAR(swipe->hamowanie, 0.98f, 1e-6f);
  touch.Release();
}

TEST_F(SwipeTest, TheRigNeverStaysOutsideTwentyToNinetyFive) {
  struct Case {
    const char* name;
    Vector2 from, to;  // one long fast swipe
    float limit;
  };
  const Case cases[] = {
      {"far to the right", {1200, 360}, {0, 360}, TouchController::kMaxX},
      {"far to the left", {0, 360}, {1200, 360}, TouchController::kMinX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig->SetPosition({50, 0, -8.3f});
    rb->SetVelocity({0, 0, 0});
    test::TouchScript touch(world);
    for (int i = 0; i < 4; ++i) {
      touch.Touch(c.from);
      touch.Drag({c.from, c.to}, 4);
      touch.Release();
    }
    // Each step puts it back on the limit before the body moves on; it stays there once
    // the braking has taken its speed.
    world.RunFor(2);
    EXPECT_NEAR(X(), c.limit, 0.5f);
    world.RunFor(10);
    EXPECT_NEAR(X(), c.limit, 1e-3f);
  }
}

TEST_F(SwipeTest, TheLimitsHoldEvenWhenTheRigIsPutOutsideThem) {
  const float outside[] = {-3, 19.9f, 95.1f, 400};
  for (float x : outside) {
    SCOPED_TRACE(x);
    rig->SetPosition({x, 1, -8.3f});
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(X(), x < 20 ? 20.f : 95.f);
    EXPECT_FLOAT_EQ(rig->position().y, 1);
  }
}

TEST_F(SwipeTest, ATapWithoutMovementLightsTheSparkleAtTheFingerAndLeavesTheMenu) {
  sparkle->node()->SetLocalScale({10, 10, 10});
  test::TouchScript touch(world);
  const Vector2 at{300, 500};
  touch.Touch(at);
  const Vector3 expected = cam->ScreenPointToRay(at).GetPoint(3);
  EXPECT_LT(glm::distance(sparkle->node()->position(), expected), 1e-4f);
  EXPECT_EQ(sparkle->node()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(Emission(), 50);
  touch.Hold(3);
  touch.Release();
  EXPECT_EQ(Emission(), 0);
  world.RunFor(0.5);
  EXPECT_FLOAT_EQ(X(), 50);
  EXPECT_EQ(rb->velocity(), Vector3(0, 0, 0));
}

TEST_F(SwipeTest, TheSparkleFollowsTheLastMovedFinger) {
  swipe->speed = 0;  // the rig, and the camera on it, stay put
  test::TouchScript touch(world);
  touch.Touch({300, 300});
  touch.Drag({{300, 300}, {400, 200}}, 2);
  const Vector3 expected = cam->ScreenPointToRay(Vector2(400, 200)).GetPoint(3);
  EXPECT_LT(glm::distance(sparkle->node()->position(), expected), 1e-3f);
  touch.Release();
}

TEST_F(SwipeTest, ADisabledSwipeHearsNoFinger) {
  swipe->SetEnabled(false);
  test::TouchScript touch(world);
  touch.Touch({900, 360});
  touch.Drag({{900, 360}, {500, 360}}, 5);
  touch.Release();
  world.RunFor(0.5);
  EXPECT_FLOAT_EQ(X(), 50);
  EXPECT_EQ(Emission(), 0);
}

TEST(CameraRotatorAngles, WrapAndUnwrapDescribeTheSameAngle) {
  struct Case {
    float angle, wrapped, unwrapped;
  };
  const Case cases[] = {
      {0, 0, 0},      {90, 90, 90},    {180, 180, 180},   {181, -179, 181}, {350, -10, 350},
      {370, 10, 370}, {-10, -10, 350}, {-190, -190, 170}, {-370, -10, 350}, {720, 0, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(CameraRotatorKWB::WrapAngle(c.angle), c.wrapped);
    EXPECT_FLOAT_EQ(CameraRotatorKWB::UnwrapAngle(c.angle), c.unwrapped);
  }
}

struct RotatorTest : ::testing::Test {
  test::TestWorld world;
  Node* n = nullptr;
  CameraRotatorKWB* rot = nullptr;
  void SetUp() override {
    RegisterGameTypes();
    world.NewScene("game");
    n = Node::Create("Rotator");
    rot = n->AddComponent<CameraRotatorKWB>();
  }
};

TEST_F(RotatorTest, HeldStillItEasesBackToRestAtItsRate) {
  n->SetRotation(engine::math::Euler(0, 40, 0));
  world.RunFrames(1);
  // Each frame the way back shrinks by the fraction nullEaseSpeed * dt.
  float angle = engine::math::Angle(n->rotation(), engine::math::Identity());
  for (int i = 0; i < 10; ++i) {
    world.RunFrames(1);
    const float now = engine::math::Angle(n->rotation(), engine::math::Identity());
    EXPECT_NEAR(now, angle * (1 - 0.35f * 0.02f), 0.01f);
    angle = now;
  }
}

TEST_F(RotatorTest, TheDevicesTurnIsClampedToTheLimits) {
  rot->yLimitMin = -10;
  rot->yLimitMax = 10;
  rot->nullEaseSpeed = 0;
  test::TouchScript touch(world);
  touch.input().SetGyro({0, -5, 0});  // radians per second: 5 degrees a frame at gain 1
  world.RunFrames(10);
  EXPECT_NEAR(CameraRotatorKWB::WrapAngle(n->localEulerAngles().y), 10, 0.01f);
  touch.input().SetGyro({0, 5, 0});
  world.RunFrames(10);
  EXPECT_NEAR(CameraRotatorKWB::WrapAngle(n->localEulerAngles().y), -10, 0.01f);
}

TEST_F(RotatorTest, LockedXIgnoresTheDevicesXAndYToZTurnsAboutZ) {
  rot->lockX = true;
  rot->yToZ = true;
  rot->nullEaseSpeed = 0;
  test::TouchScript touch(world);
  touch.input().SetGyro({-3, -2, 0});
  world.RunFrames(5);
  const Vector3 e = n->localEulerAngles();
  EXPECT_NEAR(CameraRotatorKWB::WrapAngle(e.x), 0, 0.01f);
  EXPECT_NEAR(CameraRotatorKWB::WrapAngle(e.y), 0, 0.01f);
  EXPECT_NEAR(CameraRotatorKWB::WrapAngle(e.z), 10, 0.05f);
}

struct DragUITest : ::testing::Test {
  test::TestWorld world;
  void SetUp() override {
    RegisterGameTypes();
    engine::Screen::Reset();
    world.NewScene("game");
  }
};

TEST_F(DragUITest, ADraggedElementFollowsTheFinger) {
  Node* canvas = Node::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  Node* panel = Node::Create("Panel", canvas);
  panel->AddComponent<engine::RectTransform>()->sizeDelta = {100, 100};
  panel->AddComponent<engine::Image>();
  panel->AddComponent<DragUI>();
  Node::Create("EventSystem")->AddComponent<engine::EventSystem>();
  world.RunFrames(1);
  const Vector3 before = panel->localPosition();
  const Vector2 centre{640, 360};  // the canvas fills the 1280 x 720 screen
  test::TouchScript touch(world);
  touch.Touch(centre);
  touch.Drag({centre, centre + Vector2(120, -60)}, 6);
  touch.Release();
  EXPECT_NEAR(panel->localPosition().x - before.x, 120, 1e-3f);
  EXPECT_NEAR(panel->localPosition().y - before.y, -60, 1e-3f);
  EXPECT_EQ(panel->localPosition().z, before.z);
}

}  // namespace
