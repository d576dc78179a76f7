/*
 * Checks 3D ray queries: nearest and full hit lists, layer masks, distance limits, triggers,
 * compound bodies, moved nodes and camera rays. Each test starts with an empty scene and places
 * its boxes, often in line along z. A unit box is met half a unit before its centre, so one at z =
 * 5 is hit at 4.5. Hits are told apart by the name of their node.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/test_world.h"

using engine::Node;
using engine::Physics;
using engine::Ray;
using engine::Vector3;
using physics_test::Cube;
using physics_test::TriggerBox;

namespace {

// Adds no Rigidbody, so the box is static and stays where it is put.
Node* Box(const std::string& name, const Vector3& position, int layer = 0) {
  Node* n = Node::Create(name);
  n->SetPosition(position);
  n->layer = layer;
  n->AddComponent<engine::BoxCollider>();
  return n;
}

struct RaycastTest : ::testing::Test {
  test::TestWorld world;
  void SetUp() override {
    world.NewScene();
    engine::Screen::Reset();
  }
};

TEST_F(RaycastTest, ReturnsTheNearestHitWithItsPointNormalAndDistance) {
  // Created out of order, so taking the first or last box created cannot pass for taking the
  // nearest.
  Box("far", {0, 0, 15});
  Box("near", {0, 0, 5});
  Box("middle", {0, 0, 10});
  auto hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "near");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
  // A static collider has no body to report.
  EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(RaycastTest, LayerMasksChooseWhatTheRaySees) {
  struct Case {
    const char* name;
    int nearLayer;
    int mask;
    const char* expected;  // null: nothing
  };
  // A mask has one bit per layer: with 1 << 8 the ray passes through the near box on layer 0 and
  // meets the one on layer 8. A mask of 0 sees nothing.
  const Case cases[] = {
      {"every layer: the nearest", 0, Physics::kAllLayers, "near"},
      {"only layer 8: the one behind", 0, 1 << 8, "behind"},
      {"layers 0 and 8: the nearest", 0, (1 << 0) | (1 << 8), "near"},
      {"no layer: nothing", 0, 0, nullptr},
      {"default layers skip Ignore Raycast", Physics::kIgnoreRaycastLayer,
       Physics::kDefaultRaycastLayers, "behind"},
      {"a layer nobody is on", 0, 1 << 20, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case, so boxes of earlier cases are not in the ray's way.
    test::TestWorld w;
    w.NewScene();
    Box("near", {0, 0, 5}, c.nearLayer);
    Box("behind", {0, 0, 10}, 8);
    auto hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), Physics::kInfinity, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit);
    } else {
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->node->name, c.expected);
    }
  }
}

TEST_F(RaycastTest, MaxDistanceStopsShortOfFartherColliders) {
  Box("box", {0, 0, 5});
  // The near face is at 5 - 0.5 = 4.5, so 4.4 falls just short and 4.6 just reaches it.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 4.4f));
  EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 4.6f));
}

TEST_F(RaycastTest, TriggersAreHitUnlessQueriesSkipThem) {
  TriggerBox("field", {0, 0, 5}, {1, 1, 1});
  Box("wall", {0, 0, 10});
  auto hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "field");
  // Scene and ray stay the same, so the wall is found now only because the trigger in front of it
  // is skipped.
  Physics::SetQueriesHitTriggers(false);
  hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "wall");
}

TEST_F(RaycastTest, AHitOnACompoundBodyNamesTheChildCollider) {
  Node* body = Cube("body", {0, 0, 10});
  body->GetComponent<engine::Rigidbody>()->useGravity = false;
  Node* arm = Node::Create("arm", body);
  // Puts the arm at x = 3 in the world, clear of the body's own box, which spans x -0.5 to 0.5.
  arm->SetLocalPosition({3, 0, 0});
  arm->AddComponent<engine::BoxCollider>();
  auto hit = Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "arm");
  // The collider and node are the child's, while the rigidbody is the one on the parent that
  // carries it.
  EXPECT_EQ(hit->collider, arm->GetComponent<engine::Collider>());
  EXPECT_EQ(hit->rigidbody, body->GetComponent<engine::Rigidbody>());
  hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "body");
}

TEST_F(RaycastTest, SeesNodesWhereGameCodeJustMovedThem) {
  Node* box = Box("box", {0, 0, 5});
  // Lets the world run with the box at its old place first. The move below is then not followed by
  // a frame, so the query itself has to take it in.
  world.RunFrames(1);
  box->SetPosition({10, 0, 5});
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  auto hit = Physics::Raycast(Ray({10, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "box");
}

TEST_F(RaycastTest, SeesFallingBodiesWhereTheLastStepLeftThem) {
  Node* cube = Cube("cube", {0, 10, 5});
  world.RunFor(1);  // fallen about 4.9 m
  // Read from the node instead of computed: about 10 - 4.9 = 5.1. The box reaches only 0.5 up and
  // down, so a query that still saw the start height of 10 would miss.
  float y = cube->position().y;
  auto hit = Physics::Raycast(Ray({0, y, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "cube");
}

TEST_F(RaycastTest, ARayThroughAScreenPointHitsWhatTheCameraShowsThere) {
  Node* camNode = Node::Create("camera");
  camNode->SetPosition({0, 6, -10});
  camNode->LookAt({0, 0, 0});
  auto* cam = camNode->AddComponent<engine::Camera>();
  struct Target {
    const char* name;
    Vector3 position;
  };
  const Target targets[] = {{"centre", {0, 0, 0}},
                            {"left", {-4, 0, 1}},
                            {"right back", {5, 0, 6}},
                            {"high", {0, 3, 2}},
                            {"low front", {-2, -1, -4}}};
  // All targets stand before the first ray is cast, so a box that hides another would show up as a
  // wrong name.
  for (const Target& t : targets) {
    Node* n = Box(t.name, t.position);
    // Turns each box about its own centre, so a ray through the centre still hits whatever the
    // angle.
    n->SetRotation(engine::math::Euler(10, 35, 0));
  }
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    Vector3 screen = cam->WorldToScreenPoint(t.position);
    // Confirms that the point lies within the screen's width before a ray is cast through it.
    ASSERT_GT(screen.x, 0);
    ASSERT_LT(screen.x, engine::Screen::width());
    auto hit = Physics::Raycast(cam->ScreenPointToRay(screen));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name, t.name);
  }
  // A corner of the screen shows only sky.
  EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay(engine::Vector2(2, 718))));
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
  Box("c", {0, 0, 15});
  Box("a", {0, 0, 5});
  Box("b", {0, 0, 10});
  auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].node->name, "a");
  EXPECT_EQ(hits[1].node->name, "b");
  EXPECT_EQ(hits[2].node->name, "c");
  // The last box's near face: 15 - 0.5.
  EXPECT_NEAR(hits[2].distance, 14.5f, 1e-2f);
}

// The fixture has made a scene but nothing was added to it, so the query must come back empty.
TEST_F(RaycastTest, NoWorldNoHit) { EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}))); }

}  // namespace
