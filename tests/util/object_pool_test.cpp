/*
 * Exercises ObjectPool on real nodes in a fresh test scene. The fixture builds a template node
 * under a moved parent; each test makes its own pool from it and follows nodes between freeObjects
 * and activeObjects as they are handed out and returned. SetUp has to open the scene before it
 * creates nodes. The pool's warnings are checked by counting the log lines that the test world
 * collects.
 */
#include "util/object_pool.h"

#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/type_info.h"
#include "support/test_world.h"

using engine::Node;

namespace {

struct ObjectPoolTest : ::testing::Test {
  test::TestWorld world;
  Node* parent = nullptr;
  Node* wzor = nullptr;
  void SetUp() override {
    world.NewScene();
    parent = Node::Create("effects");
    // The parent is off the origin so that world and local positions differ: the template sits at
    // x = 11 in the world but x = 1 locally. A copy that mixed up the two would fail the position
    // checks.
    parent->SetPosition({10, 0, 0});
    wzor = Node::Create("spark", parent);
    wzor->SetLocalPosition({1, 2, 3});
    wzor->SetLocalScale({2, 2, 2});
  }
};

TEST_F(ObjectPoolTest, CopiesWaitInactiveUnderTheTemplatesParentWithNumberedNames) {
  ObjectPool pool(wzor, 3, false);
  ASSERT_EQ(pool.freeObjects.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    Node* copy = pool.freeObjects[i].get();
    SCOPED_TRACE(copy->name);
    EXPECT_EQ(copy->name, "spark " + std::to_string(i));
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->position(), wzor->position());
    EXPECT_EQ(copy->localScale(), wzor->localScale());
  }
}

TEST_F(ObjectPoolTest, AFixedPoolRunsDryWarnsAndTakesBackWhatItGave) {
  ObjectPool pool(wzor, 3, false);
  Node* first = pool.GetObject();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->name, "spark 0");  // the first free one
  pool.GetObject();
  pool.GetObject();
  // Three copies are already out, so the fixed pool gives null instead of growing.
  EXPECT_EQ(pool.GetObject(), nullptr);
  EXPECT_EQ(world.CountLogs("Skonczyly się obiekty w ObjectPooling"), 1);

  pool.ReturnObject(first);
  EXPECT_FALSE(first->activeSelf());
  // The other two copies are still out, so the returned one is the only node the pool can give.
  EXPECT_EQ(pool.GetObject(), first);
}

TEST_F(ObjectPoolTest, AGrowingPoolMakesANewActiveCopyAndWarnsEachTime) {
  ObjectPool pool(wzor, 1, true);
  pool.GetObject();
  Node* a = pool.GetObject();
  Node* b = pool.GetObject();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->parent(), parent);
  EXPECT_EQ(a->position(), wzor->position());
  EXPECT_EQ(a->name, "spark");  // grown copies keep the plain name
  EXPECT_EQ(world.CountLogs("Zabraklo Obiektow w ObjectPooling, dodalem nowy."), 2);
  // One prepared copy and two grown ones: grown copies are tracked as handed out too, while only
  // the two grown ones caused a warning.
  EXPECT_EQ(pool.activeObjects.size(), 3u);
}

TEST_F(ObjectPoolTest, ReturningANodeThePoolDidNotHandOutChangesNothing) {
  ObjectPool pool(wzor, 2, false);
  Node* stranger = Node::Create("stranger");
  Node* free = pool.freeObjects[0].get();
  pool.ReturnObject(stranger);
  // Accepting this node would list it twice and later hand the same node to two callers.
  pool.ReturnObject(free);  // free, not handed out
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(pool.freeObjects.size(), 2u);
  EXPECT_TRUE(pool.activeObjects.empty());
}

TEST_F(ObjectPoolTest, AllFreeAndAllBackKeepOrder) {
  ObjectPool pool(wzor, 3, false);
  std::vector<Node*> all = pool.GetAllFreeObjects();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->name, "spark 0");
  EXPECT_EQ(all[2]->name, "spark 2");
  EXPECT_TRUE(pool.freeObjects.empty());
  for (Node* n : all) EXPECT_TRUE(n->activeSelf());
  pool.ReturnAllObjects();
  ASSERT_EQ(pool.freeObjects.size(), 3u);
  // Returned nodes go back in the order they were handed out, so the next round starts with the
  // same copy.
  EXPECT_EQ(pool.freeObjects[0].get(), all[0]);
  for (Node* n : all) EXPECT_FALSE(n->activeSelf());
  EXPECT_TRUE(pool.activeObjects.empty());
}

TEST_F(ObjectPoolTest, ACopyDestroyedElsewhereIsSkipped) {
  ObjectPool pool(wzor, 2, false);
  // The pool is not told about this, so its first entry no longer leads to a usable node and
  // GetObject has to move on to the second.
  world.engine().DestroyImmediate(pool.freeObjects[0].get());
  Node* got = pool.GetObject();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name, "spark 1");
}

}  // namespace
