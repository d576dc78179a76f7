// Ref<T>: a handle that turns null when its object is destroyed and never comes back to
// life through a newer object in the same slot.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::Recorder;
using engine::Node;
using engine::Object;
using engine::Ref;

// The two flags choose what is destroyed, the component or its node, and whether that happens at
// once or at the end of the frame.
struct DestroyCase {
  const char* name;
  bool component;
  bool immediate;
};

class RefDestroyTest : public ::testing::TestWithParam<DestroyCase> {
 protected:
  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
};

TEST_P(RefDestroyTest, TurnsNullWhenTheObjectIsDestroyed) {
  const DestroyCase& c = GetParam();
  Node* node = Node::Create("node");
  Recorder* recorder = node->AddComponent<Recorder>();
  // Both kinds are held through the common base, so the checks below are the same for every row.
  Ref<Object> ref = c.component ? Ref<Object>(recorder) : Ref<Object>(node);
  // The copy is never touched again, so it must turn null by following the object, not the first
  // handle.
  Ref<Object> copy = ref;

  if (c.immediate) {
    c.component ? engine::DestroyImmediate(recorder) : engine::DestroyImmediate(node);
  } else {
    c.component ? engine::Destroy(recorder) : engine::Destroy(node);
    EXPECT_TRUE(ref) << "a deferred destruction waits for the end of the frame";
    // One frame is enough to reach the point where the deferred destruction is carried out.
    world.RunFrames(1);
  }
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_EQ(copy.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefDestroyTest,
                         ::testing::Values(DestroyCase{"NodeImmediately", false, true},
                                           DestroyCase{"NodeAtTheEndOfTheFrame", false, false},
                                           DestroyCase{"ComponentImmediately", true, true},
                                           DestroyCase{"ComponentAtTheEndOfTheFrame", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RefTest, ANewObjectInTheSameSlotDoesNotReviveAnOldRef) {
  test::TestWorld world;
  world.NewScene();
  Node* old = Node::Create("old");
  Ref<Node> oldRef(old);
  // Read while the node is alive, because the pointer must not be used after the destruction
  // below.
  const std::uint32_t slot = old->HandleSlot();
  engine::DestroyImmediate(old);

  Node* reused = Node::Create("new");
  // If the new node got another slot, the checks below would pass without proving anything, so the
  // test stops here.
  ASSERT_EQ(reused->HandleSlot(), slot) << "the test needs the slot to be reused";
  Ref<Node> newRef(reused);
  // Both handles name the same slot, so the slot number alone cannot decide whether a handle is
  // still valid.
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(newRef.get(), reused);
  EXPECT_FALSE(oldRef == newRef);
}

TEST(RefTest, ChildrenAndComponentsOfADestroyedNodeTurnNullToo) {
  test::TestWorld world;
  world.NewScene();
  Node* top = Node::Create("top");
  Node* child = Node::Create("child", top);
  Ref<Node> childRef(child);
  Ref<Recorder> recorderRef(child->AddComponent<Recorder>());
  // Only the top node is destroyed by name; the child and the recorder on it have to go with it.
  engine::DestroyImmediate(top);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
}

TEST(RefTest, AnUnloadedSceneLeavesOnlyNullRefs) {
  test::TestWorld world;
  world.NewScene("first");
  Ref<Node> ref(Node::Create("node"));
  world.NewScene("second");
  // The handle is checked after a whole frame, not directly after the second scene is made.
  world.RunFrames(1);
  EXPECT_FALSE(ref);
}

TEST(RefTest, ARefToADerivedTypeConvertsToItsBase) {
  test::TestWorld world;
  world.NewScene();
  Recorder* recorder = Node::Create("node")->AddComponent<Recorder>();
  Ref<Recorder> derived(recorder);
  Ref<engine::Component> base = derived;
  EXPECT_EQ(base.get(), recorder);
  // The converted handle must follow the object itself: it turns null although it was made from
  // another Ref, not from the pointer.
  engine::DestroyImmediate(recorder);
  EXPECT_FALSE(base);
}

}  // namespace
