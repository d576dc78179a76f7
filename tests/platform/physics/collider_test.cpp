// Colliders edited, moved and handed between bodies while the world runs.
#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "support/test_world.h"

using engine::BoxCollider;
using engine::Node;
using engine::Rigidbody;
using engine::Vector3;
using physics_test::Cube;
using physics_test::Ground;

namespace {

// Each case lets a cube come to rest, edits one collider or node, runs on and compares the cube's
// height. Since no case expects the old height of 0.5, an edit that does not reach the simulation,
// or does not wake the sleeping cube, fails.
TEST(ColliderTest, EditsToLiveCollidersTakeEffect) {
  struct Case {
    const char* name;
    void (*edit)(Node* cube, Node* ground);
    float restHeight;  // of the cube's centre afterwards; below -1: fell through
  };
  const Case cases[] = {
      {"the cube's box grown to edge 3",
       [](Node* c, Node*) {
         // Half of edge 3 above the ground's top at y = 0 puts the centre at 1.5.
         c->GetComponent<BoxCollider>()->size = {3, 3, 3};
       },
       1.5f},
      {"the cube's box moved down from its centre, into the ground",
       [](Node* c, Node*) {
         // The box now reaches down to 0.5 - 0.3 - 0.5 = -0.3. It is pushed up until its own
         // centre is at 0.5, which leaves the node at 0.8.
         c->GetComponent<BoxCollider>()->center = {0, -0.3f, 0};
       },
       0.8f},
      {"the cube's box made a trigger",
       [](Node* c, Node*) { c->GetComponent<BoxCollider>()->isTrigger = true; }, -2},
      {"the cube scaled 2x",
       [](Node* c, Node*) {
         c->SetLocalScale({2, 2, 2});
       },
       1.0f},
      {"the ground raised by 0.3, into the cube",
       [](Node*, Node* g) {
         // The ground's top moves from 0 to -0.2 + 0.5 = 0.3, so the cube's centre ends at 0.3 +
         // 0.5 = 0.8.
         g->SetPosition({0, -0.2f, 0});
       },
       0.8f},
      {"the ground made thicker upwards",
       [](Node*, Node* g) {
         // The box grows both ways from its centre at -0.5, so the top rises to -0.5 + 0.8 = 0.3.
         g->GetComponent<BoxCollider>()->size = {40, 1.6f, 40};
       },
       0.8f},
      {"the ground's collider removed",
       [](Node*, Node* g) { engine::DestroyImmediate(g->GetComponent<BoxCollider>()); }, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case, so no edit carries over to the next.
    test::TestWorld w;
    w.NewScene();
    Node* ground = Ground();
    Node* cube = Cube("cube", {0, 1, 0});
    w.RunFor(3);  // at rest, asleep
    ASSERT_NEAR(cube->position().y, 0.5f, 0.01f);
    c.edit(cube, ground);
    w.RunFor(3);
    // A cube that fell through is still falling, so only a bound is checked, not a height.
    if (c.restHeight < -1)
      EXPECT_LT(cube->position().y, -1);
    else
      EXPECT_NEAR(cube->position().y, c.restHeight, 0.02f);
  }
}

TEST(ColliderTest, AChildColliderMovedInsideItsBodyMovesTheBodysShape) {
  test::TestWorld w;
  w.NewScene();
  Ground();
  Node* body = Node::Create("body");
  body->SetPosition({0, 2, 0});
  body->AddComponent<Rigidbody>();
  Node* foot = Node::Create("foot", body);
  // The body has no collider of its own; this child's box is its whole shape.
  foot->AddComponent<BoxCollider>();
  w.RunFor(3);
  ASSERT_NEAR(body->position().y, 0.5f, 0.02f);
  foot->SetLocalPosition({0, -0.3f, 0});  // the foot now hangs below the body
  w.RunFor(3);
  // The foot's box rests on the ground at 0.5, which holds the body 0.3 higher, at 0.8.
  EXPECT_NEAR(foot->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(body->position().y, 0.8f, 0.02f);
}

TEST(ColliderTest, ABodyAddedOverAStaticColliderTakesItAndGivesItBackWhenRemoved) {
  test::TestWorld w;
  w.NewScene();
  Ground();
  Node* n = Node::Create("crate");
  n->SetPosition({0, 3, 0});
  n->AddComponent<BoxCollider>();
  w.RunFor(1);
  auto* physics = engine::PhysicsWorld::Find();
  // The ground and the crate, which has no body yet.
  EXPECT_EQ(physics->staticColliderCount(), 2);
  EXPECT_FLOAT_EQ(n->position().y, 3);  // static: it hangs in the air

  auto* rb = n->AddComponent<Rigidbody>();
  w.RunFor(3);
  // The crate's collider now belongs to the body, so only the ground still counts as static; were
  // it counted twice, the old static shape would stay in the air.
  EXPECT_EQ(physics->staticColliderCount(), 1);
  EXPECT_EQ(n->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  EXPECT_NEAR(n->position().y, 0.5f, 0.01f);

  engine::DestroyImmediate(rb);
  w.RunFrames(1);
  EXPECT_EQ(physics->staticColliderCount(), 2);
  EXPECT_EQ(physics->bodyCount(), 0);
  EXPECT_EQ(n->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  // From y = 5 downwards the crate's top, near y = 1, comes before the ground at 0. A hit on the
  // crate shows that its collider is back in the world, not just in the count.
  auto hit = engine::Physics::Raycast(engine::Ray({0, 5, 0}, {0, -1, 0}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name, "crate");
}

TEST(ColliderTest, BoundsCoverTheTurnedAndScaledShape) {
  test::TestWorld w;
  w.NewScene();
  Node* n = Node::Create("box");
  n->SetPosition({1, 2, 3});
  n->SetEulerAngles({0, 45, 0});
  n->SetLocalScale({2, 1, 1});
  auto* box = n->AddComponent<BoxCollider>();
  box->size = {1, 1, 1};
  engine::Bounds b = box->bounds();
  // A 2 x 1 x 1 box turned 45 degrees about y spans (2 + 1) / sqrt 2 along x and z.
  EXPECT_NEAR(b.size().x, 3 / std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.size().z, 3 / std::sqrt(2.0f), 1e-4f);
  // A turn about y leaves the height alone.
  EXPECT_NEAR(b.size().y, 1, 1e-5f);
  EXPECT_NEAR(b.center.x, 1, 1e-5f);
  auto* sphere = n->AddComponent<engine::SphereCollider>();
  // 0.5 times the scale of 2 along x is a world radius of 1, so the bounds are 2 wide.
  sphere->radius = 0.5f;
  EXPECT_NEAR(sphere->bounds().size().x, 2, 1e-5f);  // the largest scale axis
}

}  // namespace
