/*
 * Drops, pushes, spins and switches rigid bodies in a stepped test world and compares the outcome
 * with values worked out from the laws of motion. A test builds its nodes first, with Ground and
 * Cube or by hand, then advances time with RunFor in seconds or RunFrames in steps, and reads
 * positions from the node and velocities from the Rigidbody. Changes made between two runs, to a
 * field, the node or a collider, must be picked up by the next run. Tests that loop over a table
 * make a new world for each row, so no body from one row can disturb the next.
 */
#include "platform/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"
#include "platform/core/scene_file.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics_types.h"
#include "support/test_world.h"

using engine::Node;
using engine::Rigidbody;
using engine::Vector3;
using physics_test::Cube;
using physics_test::Ground;

namespace {

// Ground, Cube and Node::Create take no world argument, so a scene has to be in place before a
// test body calls them; SetUp sees to that.
struct RigidbodyTest : ::testing::Test {
  test::TestWorld world;
  void SetUp() override { world.NewScene(); }
};

TEST_F(RigidbodyTest, CubeOfEdgeOneDroppedFromEightRestsWithItsCentreAtHalf) {
  Ground();
  Node* cube = Cube("cube", {0, 8, 0});
  world.RunFor(5);
  EXPECT_NEAR(cube->position().y, 0.5f, 0.01f);
  EXPECT_NEAR(cube->position().x, 0, 0.01f);
  EXPECT_NEAR(glm::length(cube->GetComponent<Rigidbody>()->velocity()), 0, 0.05f);
  // Upright: it fell flat and did not tip.
  EXPECT_NEAR(glm::dot(cube->up(), Vector3(0, 1, 0)), 1, 1e-3f);
}

// The expected height is edge * scale / 2 for a box and radius * scale for a sphere. The unit cube
// scaled 3x rests at 1 * 3 / 2 = 1.5, the 0.25 sphere scaled 2x at 0.5, so the collider has to
// follow the scale of its node.
TEST_F(RigidbodyTest, ShapesRestOnTheGroundAtHalfTheirHeight) {
  struct Case {
    const char* name;
    float edge;        // box edge, or 0 for a sphere
    float radius;      // sphere radius
    float nodeScale;   // uniform scale of the node
    float restHeight;  // of the centre
  };
  const Case cases[] = {
      {"unit cube", 1, 0, 1, 0.5f},
      {"cube of edge 2", 2, 0, 1, 1.0f},
      {"unit cube on a node scaled 3x", 1, 0, 3, 1.5f},
      {"sphere of radius 0.5", 0, 0.5f, 1, 0.5f},
      {"sphere of radius 0.25 scaled 2x", 0, 0.25f, 2, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    w.NewScene();
    Ground();
    Node* n = Node::Create("body");
    n->SetPosition({0, 4, 0});
    n->SetLocalScale(Vector3(c.nodeScale));
    // An edge of 0 marks a sphere row, so a box row needs an edge above 0.
    if (c.edge > 0)
      n->AddComponent<engine::BoxCollider>()->size = Vector3(c.edge);
    else
      n->AddComponent<engine::SphereCollider>()->radius = c.radius;
    n->AddComponent<Rigidbody>();
    // The longest drop, from 4 to 0.5, takes about sqrt(2 * 3.5 / 9.81) = 0.84 s, which leaves
    // some three seconds to settle.
    w.RunFor(4);
    EXPECT_NEAR(n->position().y, c.restHeight, 0.01f);
  }
}

TEST_F(RigidbodyTest, MassChangedAtRunTimeKeepsItsPlaceAndStillFallsWhenLifted) {
  Ground();
  Node* cube = Cube("cube", {0, 3, 0});
  Rigidbody* rb = cube->GetComponent<Rigidbody>();
  world.RunFor(3);
  ASSERT_NEAR(cube->position().y, 0.5f, 0.01f);

  // Mass is a plain field, so the simulation has to notice the new value by itself. The second run
  // shows that doing so neither lifts the resting cube nor sinks it.
  rb->mass = 7;
  world.RunFor(1);
  EXPECT_NEAR(cube->position().y, 0.5f, 0.01f);

  cube->SetPosition({0, 4, 0});
  // Ten steps of 0.02 s bring the fall to about 9.81 * 0.2 = 1.96 m/s and 0.2 m, well past both
  // limits below.
  world.RunFrames(10);
  EXPECT_LT(cube->position().y, 3.9f);  // falling, not floating
  EXPECT_LT(rb->velocity().y, -1.0f);
  world.RunFor(3);
  EXPECT_NEAR(cube->position().y, 0.5f, 0.01f);
}

TEST_F(RigidbodyTest, DragScalesTheVelocityEveryStep) {
  // v after n steps = v0 * max(0, 1 - drag * dt)^n, with no gravity to get in the way.
  struct Case {
    const char* name;
    float drag;
  };
  const Case cases[] = {{"no drag", 0},
                        {"drag 1", 1},
                        {"drag 5", 5},
                        {"drag 49", 49},
                        {"drag above 1/dt stops it at once", 60}};
  const float dt = 0.02f;
  const int steps = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The step is passed in explicitly because the expected value depends on it: the world and the
    // formula must use the same dt.
    test::TestWorld w(dt);
    w.NewScene();
    Node* n = Cube("cube", {0, 5, 0});
    Rigidbody* rb = n->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = c.drag;
    rb->SetVelocity({10, 0, 0});
    w.RunFrames(steps);
    // With drag 5 the factor is 1 - 5 * 0.02 = 0.9 and ten steps leave 10 * 0.9^10 = 3.49 m/s.
    // With drag 60 it would be -0.2, which without the clamp would turn the body round at every
    // step.
    float expected = 10 * std::pow(std::max(0.0f, 1 - c.drag * dt), static_cast<float>(steps));
    // The tolerance has a fixed part for results near zero and a relative part for rounding that
    // grows with the speed.
    EXPECT_NEAR(rb->velocity().x, expected, 1e-3f + expected * 1e-4f);
  }
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityByTheirOwnRule) {
  // A 2 kg body at rest without gravity, pushed once with (4, 0, 0).
  struct Case {
    const char* name;
    engine::ForceMode mode;
    float velocity;  // after one step, m/s
  };
  const Case cases[] = {
      {"force: F / m * dt", engine::ForceMode::Force, 4.0f / 2 * 0.02f},
      {"acceleration: a * dt", engine::ForceMode::Acceleration, 4 * 0.02f},
      {"impulse: F / m", engine::ForceMode::Impulse, 2},
      {"velocity change: as given", engine::ForceMode::VelocityChange, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    w.NewScene();
    Node* n = Cube("cube", {0, 5, 0}, 2);
    Rigidbody* rb = n->GetComponent<Rigidbody>();
    rb->useGravity = false;
    // The body goes through one step before the push, so that exactly one step lies between
    // AddForce and the first reading.
    w.RunFrames(1);
    rb->AddForce({4, 0, 0}, c.mode);
    w.RunFrames(1);
    EXPECT_NEAR(rb->velocity().x, c.velocity, 1e-4f);
    w.RunFrames(1);  // a force lasts one step; the velocity stays
    EXPECT_NEAR(rb->velocity().x, c.velocity, 1e-4f);
  }
}

TEST_F(RigidbodyTest, TorqueByVelocityChangeSpinsAboutTheWorldAxis) {
  Node* n = Cube("cube", {0, 5, 0});
  Rigidbody* rb = n->GetComponent<Rigidbody>();
  rb->useGravity = false;
  // Any angular drag would slow the spin during the 25 steps and spoil both the speed and the
  // angle.
  rb->angularDrag = 0;
  world.RunFrames(1);
  rb->AddTorque({0, 2, 0}, engine::ForceMode::VelocityChange);
  world.RunFrames(25);  // 0.5 s at 2 rad/s: one radian about y
  EXPECT_NEAR(rb->angularVelocity().y, 2, 1e-3f);
  EXPECT_NEAR(glm::degrees(glm::angle(n->rotation())), glm::degrees(1.0f), 0.5f);
}

TEST_F(RigidbodyTest, SpinIsCappedAtMaxAngularVelocity) {
  Node* n = Cube("cube", {0, 5, 0});
  Rigidbody* rb = n->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->angularDrag = 0;
  // The limit is never set here, so the 7 rad/s expected below is the default one.
  rb->SetAngularVelocity({0, 50, 0});
  world.RunFrames(2);
  EXPECT_NEAR(rb->angularVelocity().y, 7, 1e-3f);
}

TEST_F(RigidbodyTest, GravitySwitchedOnAtRunTimeStartsTheFall) {
  Node* n = Cube("cube", {0, 5, 0});
  Rigidbody* rb = n->GetComponent<Rigidbody>();
  rb->useGravity = false;
  world.RunFor(1);
  EXPECT_FLOAT_EQ(n->position().y, 5);
  rb->useGravity = true;
  // If each step updates velocity before position, 25 steps fall 9.81 * 0.02^2 * 325 = 1.275 m,
  // 0.05 m more than the formula and still inside the tolerance of 0.06.
  world.RunFor(0.5);
  // Half a second of free fall: g t^2 / 2 = 1.23 m (steps of 0.02 s land a little further).
  EXPECT_NEAR(n->position().y, 5 - 0.5f * 9.81f * 0.25f, 0.06f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsNodeAndPushesDynamicBodies) {
  Ground();
  Node* pusher = Cube("pusher", {-3, 0.5f, 0}, 1, {1, 1, 1});
  Rigidbody* prb = pusher->GetComponent<Rigidbody>();
  prb->isKinematic = true;
  Node* box = Cube("box", {0, 0.5f, 0});
  world.RunFor(0.5);
  EXPECT_NEAR(pusher->position().y, 0.5f, 1e-5f);  // gravity does not move it
  // Carried along x by game code, as a tween would.
  for (int i = 0; i < 100; ++i) {
    // Moves 0.05 m a frame, or 2.5 m/s, and ends at x = 1.95. The box starts at 0 in the pusher's
    // path, so it can only pass x = 1 by being pushed.
    pusher->SetPosition({-3 + 0.05f * static_cast<float>(i), 0.5f, 0});
    world.RunFrames(1);
  }
  EXPECT_NEAR(pusher->position().x, -3 + 0.05f * 99, 1e-4f);
  EXPECT_GT(box->position().x, 1.0f);  // pushed ahead of it
}

TEST_F(RigidbodyTest, KinematicSwitchedOffAtRunTimeFallsAgain) {
  Ground();
  Node* n = Cube("cube", {0, 3, 0});
  Rigidbody* rb = n->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  world.RunFor(1);
  EXPECT_FLOAT_EQ(n->position().y, 3);
  rb->isKinematic = false;
  world.RunFor(3);
  EXPECT_NEAR(n->position().y, 0.5f, 0.01f);
}

TEST_F(RigidbodyTest, MovingTheNodeTeleportsTheBody) {
  Ground();
  Node* n = Cube("cube", {0, 3, 0});
  // The cube has come to rest before it is moved, so the teleport must also set a resting body
  // falling again.
  world.RunFor(3);
  n->SetPosition({5, 3, 2});
  world.RunFrames(1);
  // It starts falling from the new place, not from the old one.
  EXPECT_NEAR(n->position().x, 5, 1e-4f);
  EXPECT_NEAR(n->position().z, 2, 1e-4f);
  EXPECT_LT(n->position().y, 3);
  // One step of free fall is only about 9.81 * 0.02^2 = 0.004 m, so the height must lie just under
  // 3.
  EXPECT_GT(n->position().y, 2.9f);
  EXPECT_NEAR(n->GetComponent<Rigidbody>()->position().x, 5, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
  Node* n = Cube("cube", {0, 3, 0});
  Rigidbody* rb = n->GetComponent<Rigidbody>();
  // Gravity stays on; the constraint alone holds the height, while x remains free to move.
  rb->constraints = engine::kFreezePositionY;
  rb->SetVelocity({1, 0, 0});
  world.RunFor(1);
  EXPECT_FLOAT_EQ(n->position().y, 3);
  EXPECT_NEAR(n->position().x, 1, 0.01f);
}

TEST_F(RigidbodyTest, DeactivatedBodyLeavesTheWorldAndComesBackWhereItsNodeIs) {
  Ground();
  Node* n = Cube("cube", {0, 3, 0});
  world.RunFrames(1);
  auto* physics = engine::PhysicsWorld::Find();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(physics->bodyCount(), 1);
  n->SetActive(false);
  // The count drops inside SetActive, with no frame run in between.
  EXPECT_EQ(physics->bodyCount(), 0);
  world.RunFor(1);
  // Moved while it is out of the simulation, so on its return the body must take its place from
  // the node and not from where it left.
  n->SetPosition({2, 6, 0});
  n->SetActive(true);
  world.RunFor(3);
  EXPECT_NEAR(n->position().x, 2, 0.01f);
  EXPECT_NEAR(n->position().y, 0.5f, 0.01f);
}

TEST_F(RigidbodyTest, TakingAwayTheGroundWakesWhatRestedOnIt) {
  Node* ground = Ground();
  Node* cube = Cube("cube", {0, 1, 0});
  world.RunFor(4);  // long enough to fall asleep
  ASSERT_NEAR(cube->position().y, 0.5f, 0.01f);
  ground->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  // Half a second of fall is about 1.2 m, which takes the centre from 0.5 to roughly -0.7. A cube
  // left asleep would still be at 0.5.
  world.RunFor(0.5);
  EXPECT_LT(cube->position().y, 0);
}

TEST_F(RigidbodyTest, DestroyedBodyIsRemovedAtTheEndOfTheFrame) {
  Ground();
  Node* cube = Cube("cube", {0, 3, 0});
  world.RunFrames(2);
  engine::Destroy(cube);
  // Destroy is deferred, so frames have to run before the counts are read.
  world.RunFrames(2);
  EXPECT_EQ(engine::PhysicsWorld::Find()->bodyCount(), 0);
  EXPECT_EQ(engine::PhysicsWorld::Find()->staticColliderCount(), 1);
}

TEST_F(RigidbodyTest, ABodyWithoutCollidersStillFallsAndPassesThroughTheGround) {
  Ground();
  Node* n = Node::Create("ghost");
  n->SetPosition({0, 1, 0});
  n->AddComponent<Rigidbody>();
  world.RunFor(1);
  EXPECT_LT(n->position().y, -2);
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheirParentsBody) {
  Ground();
  Node* body = Node::Create("body");
  body->SetPosition({0, 3, 0});
  // The body exists before its only collider does, so the collider added to the child later has to
  // find its way to the parent's Rigidbody.
  body->AddComponent<Rigidbody>();
  Node* foot = Node::Create("foot", body);
  foot->SetLocalPosition({0, -1, 0});
  foot->AddComponent<engine::BoxCollider>();
  world.RunFor(3);
  EXPECT_EQ(engine::PhysicsWorld::Find()->staticColliderCount(), 1);  // only the ground
  // The foot rests on the ground; the body's origin is one unit above it.
  EXPECT_NEAR(foot->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(body->position().y, 1.5f, 0.02f);
}

TEST_F(RigidbodyTest, BodiesLoadFromSceneFilesAndCopiesFallToo) {
  // The scene text names its components by type, so the physics types are registered before it is
  // loaded.
  engine::RegisterPhysicsTypes();
  nlohmann::json doc = nlohmann::json::parse(R"({
    "name": "drop",
    "nodes": [
      { "name": "ground", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
      { "name": "cube", "position": [0, 6, 0],
        "components": [ { "type": "BoxCollider" },
                        { "type": "Rigidbody", "fields": { "mass": 3, "drag": 0.5 } } ] }
    ] })");
  engine::Scene& scene = world.NewScene("drop");
  std::string error;
  ASSERT_TRUE(engine::SceneFile::LoadJson(doc, "drop.json", scene, error)) << error;
  Node* cube = scene.FindPath("/cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_FLOAT_EQ(cube->GetComponent<Rigidbody>()->mass, 3);
  Node* copy = engine::Instantiate(cube);
  // Moved 3 units aside, since the copy would otherwise start inside the original and the two
  // would push each other apart.
  copy->SetPosition({3, 6, 0});
  world.RunFor(4);
  EXPECT_NEAR(cube->position().y, 0.5f, 0.01f);
  EXPECT_NEAR(copy->position().y, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->drag, 0.5f);
}

}  // namespace
