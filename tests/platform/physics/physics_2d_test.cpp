/*
 * Checks point overlap, flat rays and camera rays against 2D colliders. The fixture builds a new
 * scene with one turned box and one scaled circle before each test. No test runs a frame, so
 * queries must see colliders as soon as they are created or edited. The expected numbers follow
 * from the world outlines: the box covers x 1.5 to 2.5 and y -1 to 1, the circle x -3 to -1.
 */
#include "platform/physics/physics_2d.h"

#include <gtest/gtest.h>

#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/test_world.h"

using engine::Node;
using engine::Physics2D;
using engine::Vector2;
using engine::Vector3;

namespace {

struct Physics2DTest : ::testing::Test {
  test::TestWorld world;
  Node* box = nullptr;
  Node* circle = nullptr;
  void SetUp() override {
    world.NewScene();
    // The screen is static state, so it is reset for the camera test's conversions to start from
    // the same size.
    engine::Screen::Reset();
    // A 2 x 1 box at (2, 0) turned 90 degrees (so 1 wide, 2 tall), and a circle of
    // radius 0.5 on a node scaled 2x at (-2, 0): radius 1.
    box = Node::Create("box");
    box->SetPosition({2, 0, 0});
    box->SetEulerAngles({0, 0, 90});
    box->AddComponent<engine::BoxCollider2D>()->size = {2, 1};
    circle = Node::Create("circle");
    circle->SetPosition({-2, 0, 0});
    circle->SetLocalScale({2, 2, 1});
    circle->AddComponent<engine::CircleCollider2D>();
  }
};

TEST_F(Physics2DTest, OverlapPointFindsTheShapeUnderThePoint) {
  struct Case {
    Vector2 point;
    const char* expected;
  };
  // Points sit in pairs around the edges: x 2.45 is inside the box and 2.6 outside, y 0.95 inside
  // and 1.05 outside. Without the turn, y 0.95 would miss. (-2.75, 0.75) lies in the circle's
  // bounding square but 1.06 from its centre, so it must miss.
  const Case cases[] = {
      {{2, 0}, "box"},        {{2, 0.95f}, "box"},        {{2.45f, 0}, "box"},
      {{2.6f, 0}, nullptr},   {{2, 1.05f}, nullptr},      {{-2, 0}, "circle"},
      {{-2.9f, 0}, "circle"}, {{-2.75f, 0.75f}, nullptr}, {{0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
    engine::Collider2D* hit = Physics2D::OverlapPoint(c.point);
    if (!c.expected) {
      EXPECT_EQ(hit, nullptr);
    } else {
      // Stops the test here on a miss, before the pointer is used.
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->node()->name, c.expected);
    }
  }
}

TEST_F(Physics2DTest, AFlatRayMeetsTheNearestOutlineWithItsNormal) {
  auto hit = Physics2D::Raycast({-6, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "circle");
  // The circle's left edge is at -2 - 1 = -3, which is 3 from the start; the box lies behind it on
  // the same line.
  EXPECT_NEAR(hit->point.x, -3, 1e-4f);
  EXPECT_NEAR(hit->distance, 3, 1e-4f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-4f);

  hit = Physics2D::Raycast({2, 5}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "box");
  EXPECT_NEAR(hit->point.y, 1, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);

  EXPECT_FALSE(Physics2D::Raycast({2, 5}, {0, 1}));
  // 2.5 ends half a unit before the circle's edge at distance 3.
  EXPECT_FALSE(Physics2D::Raycast({-6, 0}, {1, 0}, 2.5f));
  // Starting inside: a hit at once, facing back along the ray.
  hit = Physics2D::Raycast({2, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->distance, 0);
  EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
}

TEST_F(Physics2DTest, ACameraRayThroughAScreenPointMeetsTheShapesThere) {
  Node* camNode = Node::Create("camera");
  camNode->SetPosition({0, 0, -10});
  auto* cam = camNode->AddComponent<engine::Camera>();
  // A second box further back, behind the first.
  Node* back = Node::Create("back");
  back->SetPosition({2, 0, 5});
  back->AddComponent<engine::BoxCollider2D>()->size = {4, 4};

  // Projects a world point to the screen and turns it back into a ray, so the ray must pass
  // through that same point again.
  auto through = [&](const Vector3& world) {
    return Physics2D::GetRayIntersection(cam->ScreenPointToRay(cam->WorldToScreenPoint(world)));
  };
  auto hit = through({2, 0.5f, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "box");  // in front of "back"
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  hit = through({-2, 0.5f, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "circle");
  // The back box covers x 0 to 4 and y -2 to 2, so this point is on it.
  hit = through({3.5f, 1.8f, 5});  // above the front box, on the back one
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "back");
  EXPECT_FALSE(through({0, 3, 0}));
  // The same ray as in the first check: the single query stops at the front box, while this one
  // also lists the box behind.
  EXPECT_EQ(
      Physics2D::GetRayIntersectionAll(cam->ScreenPointToRay(cam->WorldToScreenPoint({2, 0.5f, 0})))
          .size(),
      2u);
}

TEST_F(Physics2DTest, DisabledAndMaskedCollidersAreNotHit) {
  circle->layer = 5;
  // The mask has every bit but 5. The next line finds the circle at the same point with bit 5
  // alone, so the miss comes from the layer.
  EXPECT_EQ(Physics2D::OverlapPoint({-2, 0}, ~(1 << 5)), nullptr);
  EXPECT_NE(Physics2D::OverlapPoint({-2, 0}, 1 << 5), nullptr);
  box->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
  // Enabled again first, so that the miss below can come only from the inactive node.
  box->GetComponent<engine::BoxCollider2D>()->SetEnabled(true);
  box->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
}

}  // namespace
