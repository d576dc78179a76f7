// Triggers and collisions: who hears what, how often, and what they are told.
#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "support/test_world.h"

using engine::Node;
using engine::Rigidbody;
using engine::Vector3;
using physics_test::ContactLog;
using physics_test::Cube;
using physics_test::Ground;
using physics_test::TriggerBox;

namespace {

// The tests read their results from ContactLog, which records each callback as text: "enter:",
// "exit:" or "hit:" followed by the name of the other node. Node names therefore matter to the
// expected values.
struct TriggerTest : ::testing::Test {
  test::TestWorld world;
  void SetUp() override { world.NewScene(); }
};

// In the first row the cube's leading face meets the field when its centre is at x = -1.5, after
// 0.45 s, and it is clear again at x = 1.5, after 0.75 s. In the last row it flies at z = 3 and
// spans 2.5 to 3.5, while the field ends at z = 1.
TEST_F(TriggerTest, EnterAndExitCountsForPassingThroughRestingInAndLeaving) {
  struct Case {
    const char* name;
    Vector3 start;
    Vector3 velocity;
    bool gravity;
    bool pushOutAfterRest;
    // Expected totals over the whole run; the log of the field and the log of the cube must both
    // match them.
    int enters, exits;
  };
  // A trigger box 2 x 2 x 2 standing on the ground at x = 0.
  const Case cases[] = {
      {"flies through along x", {-6, 1, 0}, {10, 0, 0}, false, false, 1, 1},
      {"drops in and rests there", {0, 4, 0}, {0, 0, 0}, true, false, 1, 0},
      {"rests in it, then is carried out", {0, 4, 0}, {0, 0, 0}, true, true, 1, 1},
      {"flies past beside it", {-6, 1, 3}, {10, 0, 0}, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    w.NewScene();
    Ground();
    Node* field = TriggerBox("field", {0, 1, 0}, {2, 2, 2});
    auto* fieldLog = field->AddComponent<ContactLog>();
    Node* cube = Cube("cube", c.start);
    auto* cubeLog = cube->AddComponent<ContactLog>();
    Rigidbody* rb = cube->GetComponent<Rigidbody>();
    rb->useGravity = c.gravity;
    rb->SetVelocity(c.velocity);
    // A cube at rest in the field must neither enter again at each step nor count as gone once it
    // sleeps.
    w.RunFor(4);  // long enough to come to rest and sleep
    if (c.pushOutAfterRest) {
      // A jump straight out of the field has to produce the exit too, although the cube never
      // crosses the field's edge step by step.
      cube->SetPosition({6, 0.5f, 0});
      w.RunFor(1);
    }
    EXPECT_EQ(fieldLog->Count("enter:cube"), c.enters);
    EXPECT_EQ(fieldLog->Count("exit:cube"), c.exits);
    // The body's side hears the same, about the field.
    EXPECT_EQ(cubeLog->Count("enter:field"), c.enters);
    EXPECT_EQ(cubeLog->Count("exit:field"), c.exits);
  }
}

TEST_F(TriggerTest, ACompoundBodyNamesTheChildColliderThatEntered) {
  Node* body = Node::Create("body");
  body->SetPosition({-6, 1, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->useGravity = false;
  auto* bodyLog = body->AddComponent<ContactLog>();
  Node* left = Node::Create("left", body);
  // This child spans z = -2.5 to -1.5 and the other one 1.5 to 2.5. The field covers 1 to 3, so
  // only the other one can meet it as the body flies along x.
  left->SetLocalPosition({0, 0, -2});
  left->AddComponent<engine::BoxCollider>();
  Node* right = Node::Create("right", body);
  right->SetLocalPosition({0, 0, 2});
  right->AddComponent<engine::BoxCollider>();
  auto* rightLog = right->AddComponent<ContactLog>();
  auto* leftLog = left->AddComponent<ContactLog>();
  // Only the right child's path crosses the field.
  Node* field = TriggerBox("field", {0, 1, 2}, {2, 2, 2});
  auto* fieldLog = field->AddComponent<ContactLog>();
  rb->SetVelocity({10, 0, 0});
  world.RunFor(2);

  // Two events are logged below but only one collider is kept, so the entry in others belongs to
  // the enter alone.
  ASSERT_EQ(fieldLog->others.size(), 1u);
  engine::Collider* entered = fieldLog->others[0].get();
  ASSERT_NE(entered, nullptr);
  // The field is told which child collider came in, not merely which body; attachedRigidbody then
  // leads from that collider to the body.
  EXPECT_EQ(entered, right->GetComponent<engine::Collider>());
  EXPECT_EQ(entered->attachedRigidbody(), rb);
  EXPECT_EQ(fieldLog->events, (std::vector<std::string>{"enter:right", "exit:right"}));
  // The child that touched and the body's own node hear it; the other child does not.
  EXPECT_EQ(rightLog->events, (std::vector<std::string>{"enter:field", "exit:field"}));
  EXPECT_EQ(bodyLog->events, (std::vector<std::string>{"enter:field", "exit:field"}));
  EXPECT_TRUE(leftLog->events.empty());
}

TEST_F(TriggerTest, DisabledCollidersReportNothing) {
  struct Case {
    const char* name;
    bool disableField;
    bool disableCube;
  };
  const Case cases[] = {{"the trigger's collider off", true, false},
                        {"the body's collider off", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    w.NewScene();
    Node* field = TriggerBox("field", {0, 1, 0}, {2, 2, 2});
    auto* fieldLog = field->AddComponent<ContactLog>();
    Node* cube = Cube("cube", {-6, 1, 0});
    auto* cubeLog = cube->AddComponent<ContactLog>();
    // Switched off before the first step, so there is no earlier overlap that could still be
    // reported.
    if (c.disableField) field->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    if (c.disableCube) cube->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    Rigidbody* rb = cube->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({10, 0, 0});
    // In 2 s the cube travels from x = -6 to 14, right through the field, so with both colliders
    // on there would have been events.
    w.RunFor(2);
    EXPECT_TRUE(fieldLog->events.empty());
    EXPECT_TRUE(cubeLog->events.empty());
  }
}

TEST_F(TriggerTest, SwitchingATriggerOffInsideLeavesSilentlyAndOnAgainEntersAgain) {
  Ground();
  Node* field = TriggerBox("field", {0, 1, 0}, {2, 2, 2});
  auto* fieldLog = field->AddComponent<ContactLog>();
  // Created already inside the field: an overlap that exists from the start counts as an enter,
  // with no crossing needed.
  Cube("cube", {0, 0.5f, 0});
  world.RunFor(0.5);
  ASSERT_EQ(fieldLog->Count("enter:cube"), 1);
  field->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  world.RunFor(0.5);
  EXPECT_EQ(fieldLog->Count("exit:cube"), 0);
  field->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  world.RunFor(0.5);
  // The log is never cleared, so 2 is the first enter plus the one after switching on again,
  // though the cube has not moved away in between.
  EXPECT_EQ(fieldLog->Count("enter:cube"), 2);
}

TEST_F(TriggerTest, AKinematicBodyCarriedIntoAStaticTriggerIsReported) {
  Node* field = TriggerBox("field", {0, 1, 0}, {2, 2, 2});
  auto* fieldLog = field->AddComponent<ContactLog>();
  Node* cube = Cube("cube", {-5, 1, 0});
  cube->GetComponent<Rigidbody>()->isKinematic = true;
  // Carries the cube from x = -5 to 5 in moves of 0.2. It overlaps the field while its centre is
  // within 1.5 of x = 0, which lasts for many frames yet must give one enter and one exit. Neither
  // side is a dynamic body.
  for (int i = 0; i <= 50; ++i) {
    cube->SetPosition({-5 + 0.2f * static_cast<float>(i), 1, 0});
    world.RunFrames(1);
  }
  EXPECT_EQ(fieldLog->events, (std::vector<std::string>{"enter:cube", "exit:cube"}));
}

TEST_F(TriggerTest, TriggersOnABodyReportTheGroundTheyTouch) {
  Ground();
  Node* cube = Cube("cube", {0, 2, 0});
  auto* log = cube->AddComponent<ContactLog>();
  Node* sensor = Node::Create("sensor", cube);
  auto* s = sensor->AddComponent<engine::SphereCollider>();
  s->isTrigger = true;
  // With the cube's centre resting at 0.5, a radius of 1 reaches 0.5 below the ground's surface.
  s->radius = 1;
  world.RunFor(2);
  // The solid box holds the body up; the wider trigger sphere reaches into the ground.
  EXPECT_NEAR(cube->position().y, 0.5f, 0.01f);
  // The log sits on the cube while the trigger belongs to its child, so the event has to reach the
  // node of the body.
  EXPECT_EQ(log->Count("enter:ground"), 1);
}

TEST_F(TriggerTest, DestroyingTheOtherSideInsideTheCallbackIsSafe) {
  // A field that swallows whatever enters it.
  struct Swallow : engine::Component {
    void OnTriggerEnter(engine::Collider& other) override {
      // The node goes away at once, while the step that found the overlap is still handing out its
      // callbacks, so neither other nor the cube may be touched after this call.
      engine::DestroyImmediate(other.node());
    }
  };
  Node* field = TriggerBox("field", {0, 1, 0}, {2, 2, 2});
  // Added ahead of the log because the handlers run in this order; the other way round the log
  // would record the enter before the cube is gone.
  field->AddComponent<Swallow>();
  auto* fieldLog = field->AddComponent<ContactLog>();
  Node* cube = Cube("cube", {-6, 1, 0});
  auto* cubeLog = cube->AddComponent<ContactLog>();
  (void)cubeLog;
  // The plain pointers to the cube and its components dangle once it is swallowed. The Ref can
  // still be asked, and turns false.
  engine::Ref<Node> ref(cube);
  Rigidbody* rb = cube->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({10, 0, 0});
  world.RunFor(2);
  EXPECT_FALSE(ref);
  // The swallowing handler ran first; nobody heard of the cube afterwards.
  EXPECT_TRUE(fieldLog->events.empty());
  EXPECT_EQ(engine::PhysicsWorld::Find()->bodyCount(), 0);
}

TEST_F(TriggerTest, CollisionEnterOnceWithTheImpactVelocityAndUpwardNormals) {
  Ground();
  // The centre starts at 5.5 and comes to rest at 0.5, which makes the fall 5 m.
  Node* cube = Cube("cube", {0, 5.5f, 0});
  auto* cubeLog = cube->AddComponent<ContactLog>();
  Node* ground = engine::Engine::Get().FindNode("ground");
  auto* groundLog = ground->AddComponent<ContactLog>();
  world.RunFor(3);
  ASSERT_EQ(cubeLog->Count("hit:ground"), 1);
  EXPECT_EQ(groundLog->Count("hit:cube"), 1);
  const engine::Collision& hit = cubeLog->collisions[0];
  // A 5 m fall: about sqrt(2 g h) = 9.9 m/s; the ground seen from the cube comes up at it.
  EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 5), 0.4f);
  // The ground has a collider but no Rigidbody, so the cube is given null here and a handler must
  // check for it.
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  // The normals point towards the receiver of the callback: up for the cube here, down for the
  // ground below. The contact points lie on the ground's surface at y = 0.
  for (const auto& cp : hit.contacts) {
    EXPECT_NEAR(cp.normal.y, 1, 1e-3f);
    EXPECT_NEAR(cp.point.y, 0, 0.05f);
  }
  const engine::Collision& seenByGround = groundLog->collisions[0];
  EXPECT_NEAR(seenByGround.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
  EXPECT_EQ(seenByGround.rigidbody, cube->GetComponent<Rigidbody>());
  EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1, 1e-3f);
}

TEST_F(TriggerTest, UnloadingTheSceneWhileThingsTouchIsQuiet) {
  Ground();
  TriggerBox("field", {0, 1, 0}, {2, 2, 2})->AddComponent<ContactLog>();
  Cube("cube", {0, 0.5f, 0});
  // Long enough for the cube to be touching the ground and the field at the same time, so both
  // kinds of pair are open when the scene goes.
  world.RunFor(0.5);
  world.NewScene("next");
  // Steps the simulation after the unload, so a pair that still referred to a removed collider
  // would come up here.
  world.RunFor(0.5);
  auto* physics = engine::PhysicsWorld::Find();
  EXPECT_EQ(physics->bodyCount(), 0);
  EXPECT_EQ(physics->staticColliderCount(), 0);
  EXPECT_EQ(physics->contactPairCount(), 0);
}

}  // namespace
