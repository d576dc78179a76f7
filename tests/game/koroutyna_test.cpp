#include "game/koroutyna.h"

#include <gtest/gtest.h>

#include "game/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "support/test_world.h"

using engine::Node;
using engine::Ref;
using engine::Vector3;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A mover at the origin, a target at (4, 2, 0) turned 90 degrees about y and scaled 3x,
// and the animation on a node of its own.
struct KoroutynaTest : ::testing::Test {
  test::TestWorld world;
  Node* obj = nullptr;
  Node* target = nullptr;
  Node* holder = nullptr;
  Koroutyna* k = nullptr;

  void SetUp() override {
    world.NewScene();
    obj = Node::Create("obj");
    target = Node::Create("target");
    target->SetPosition({4, 2, 0});
    target->SetEulerAngles({0, 90, 0});
    target->SetLocalScale({3, 3, 3});
    holder = Node::Create("holder");
    holder->SetActive(false);  // Animacja wakes it
    k = holder->AddComponent<Koroutyna>();
  }
};

TEST_F(KoroutynaTest, ZeroDurationJumpsInTheFirstFrameAndIsGoneInTheNext) {
  Ref<Node> h(holder);
  k->Animacja(obj, target, 0, 0, false);
  EXPECT_TRUE(holder->activeSelf());
  world.RunFrames(1);
  ExpectNear(obj->position(), {4, 2, 0});
  ExpectNear(obj->localScale(), {3, 3, 3});
  EXPECT_TRUE(h);
  world.RunFrames(1);
  EXPECT_FALSE(h);
  EXPECT_TRUE(Ref<Node>(target));  // not asked to destroy the target
}

TEST_F(KoroutynaTest, NothingMovesDuringTheDelay) {
  k->Animacja(obj, target, 1, 1, false);
  world.RunFor(0.98);
  ExpectNear(obj->position(), {0, 0, 0}, 1e-6f);
  world.RunFor(0.1);
  EXPECT_GT(obj->position().x, 0.0f);
}

TEST_F(KoroutynaTest, HalfwayInTimeIsHalfwayInPlaceOnTheSmoothStep) {
  k->Animacja(obj, target, 2, 0, false);
  // The first step runs in frame 1 with no time elapsed; frame 51 applies 1 s of 2 s.
  world.RunFrames(51);
  ExpectNear(obj->position(), {2, 1, 0});
  ExpectNear(obj->localScale(), {2, 2, 2});
  EXPECT_NEAR(obj->eulerAngles().y, 45.0f, 0.1f);
  EXPECT_NEAR(k->p, 0.5f, 1e-3f);
}

TEST_F(KoroutynaTest, EndsWithinOneStepOfTheTargetThenRemovesItsNode) {
  Ref<Node> h(holder);
  k->Animacja(obj, target, 1, 0, false);
  world.RunFrames(51);  // last applied elapsed time 1.0 s
  ExpectNear(obj->position(), {4, 2, 0}, 1e-2f);
  EXPECT_NEAR(obj->eulerAngles().y, 90.0f, 0.5f);
  world.RunFrames(2);
  EXPECT_FALSE(h);
}

TEST_F(KoroutynaTest, SkonczLandsOnTheTargetInTheNextFrame) {
  Ref<Node> h(holder);
  k->Animacja(obj, target, 2, 0, false);
  world.RunFor(1.0);
  EXPECT_LT(obj->position().x, 3.0f);
  k->Skoncz();
  world.RunFrames(1);
  ExpectNear(obj->position(), {4, 2, 0}, 1e-5f);
  world.RunFrames(1);
  EXPECT_FALSE(h);
}

TEST_F(KoroutynaTest, DestroyAtEndTakesTheTargetToo) {
  Ref<Node> t(target), h(holder);
  k->Animacja(obj, target, 0.1f, 0, true);
  world.RunFor(0.5);
  EXPECT_FALSE(t);
  EXPECT_FALSE(h);
  EXPECT_TRUE(Ref<Node>(obj));
}

TEST_F(KoroutynaTest, KillRemovesAtOnce) {
  struct Case {
    const char* name;
    bool destroyAtEnd;
    bool targetSurvives;
  };
  for (const Case& c :
       {Case{"keeps the target", false, true}, Case{"takes the target", true, false}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    Ref<Node> t(target), h(holder);
    k->Animacja(obj, target, 2, 0, c.destroyAtEnd);
    world.RunFor(0.5);
    k->Kill();
    EXPECT_FALSE(h);
    EXPECT_EQ(static_cast<bool>(t), c.targetSurvives);
    world.RunFrames(3);  // the stopped routine never runs again
  }
}

TEST_F(KoroutynaTest, WrocPutsTheTargetOnTheStartPoseAndMirrorsTheTime) {
  obj->SetPosition({1, 1, 1});
  k->Animacja(obj, target, 2, 0, false);
  world.RunFrames(26);  // 0.5 s applied, elapsed 0.52 after the step
  float before = k->elapsedTime;
  k->Wroc();
  ExpectNear(target->position(), {1, 1, 1}, 1e-5f);
  ExpectNear(target->localScale(), {1, 1, 1}, 1e-5f);
  EXPECT_NEAR(k->elapsedTime, 2.0f - before, 1e-5f);
}

TEST_F(KoroutynaTest, ATargetDestroyedUnderwayEndsTheAnimationQuietly) {
  Ref<Node> h(holder);
  k->Animacja(obj, target, 2, 0, false);
  world.RunFor(0.5);
  world.engine().DestroyImmediate(target);
  world.RunFrames(2);
  EXPECT_FALSE(h);
}

TEST(KoroutynaContent, SetUpFromASceneFileAndStartedByName) {
  // Content prepares the fields and binds Animuj to something that calls it by name.
  RegisterGameTypes();
  test::TestWorld world;
  auto doc = nlohmann::json::parse(R"({
    "nodes": [
      {"name": "obj"},
      {"name": "target", "position": [0, 5, 0]},
      {"name": "anim", "components": [
        {"type": "Koroutyna", "fields": {"obj": "/obj", "end": "/target", "czas": 0.5}}]}
    ]})");
  engine::Scene& scene = world.NewScene();
  std::string error;
  ASSERT_TRUE(engine::SceneFile::LoadJson(doc, "inline.json", scene, error)) << error;
  Node* anim = scene.FindPath("/anim");
  EXPECT_EQ(engine::SendMessage(anim, "Animuj"), 1);
  world.RunFor(1.0);
  // Within one frame's step of the target, as the last applied step may fall just short.
  EXPECT_NEAR(scene.FindPath("/obj")->position().y, 5.0f, 0.05f);
  EXPECT_EQ(scene.FindPath("/anim"), nullptr);
}

}  // namespace
