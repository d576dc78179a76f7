// The order of a component's life-cycle calls, activation through the hierarchy, and
// hooks that change the tree under the engine's feet.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::Recorder;
using engine::Node;
using Journal = std::vector<std::string>;

// One frame of a started recorder.
const Journal kFrame = {"FixedUpdate", "Update", "LateUpdate", "OnGUI"};

// Puts journals one after another, so that expected sequences can be built from shared pieces such
// as kFrame.
Journal Join(std::initializer_list<Journal> parts) {
  Journal out;
  for (const Journal& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class LifecycleTest : public ::testing::Test {
 protected:
  // Clears what earlier tests left in the shared journal.
  void SetUp() override { Recorder::Take(); }

  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
};

TEST_F(LifecycleTest,
       AComponentAddedToAnActiveNodeIsAwokenAndEnabledAtOnceAndStartedInTheNextFrame) {
  Node* node = Node::Create("node");
  node->AddComponent<Recorder>();
  // Both calls come from within AddComponent, before any frame has run. A recorder without a label
  // writes the bare hook names.
  EXPECT_EQ(Recorder::Take(), (Journal{"Awake", "OnEnable"}));
  world.RunFrames(2);
  // Start opens the first frame and is not repeated in the second.
  EXPECT_EQ(Recorder::Take(), Join({{"Start"}, kFrame, kFrame}));
}

TEST_F(LifecycleTest, AComponentOnAnInactiveNodeIsAwokenOnlyWhenTheNodeIsActivated) {
  Node* node = Node::Create("node");
  node->SetActive(false);
  node->AddComponent<Recorder>();
  // Frames passing by do not wake a component whose node is inactive.
  world.RunFrames(2);
  EXPECT_EQ(Recorder::Take(), Journal{});
  node->SetActive(true);
  EXPECT_EQ(Recorder::Take(), (Journal{"Awake", "OnEnable"}));
  world.RunFrames(1);
  EXPECT_EQ(Recorder::Take(), Join({{"Start"}, kFrame}));
}

TEST_F(LifecycleTest, ADisabledComponentIsAwokenButNeitherEnabledNorStartedUntilItIsEnabled) {
  Node* node = Node::Create("node");
  node->SetActive(false);
  auto* recorder = node->AddComponent<Recorder>();
  // Disabled while its node is still inactive, so that activation finds it switched off: Awake
  // depends on the node alone, OnEnable and Start on this flag too.
  recorder->SetEnabled(false);
  node->SetActive(true);
  EXPECT_EQ(Recorder::Take(), Journal{"Awake"});
  world.RunFrames(2);
  EXPECT_EQ(Recorder::Take(), Journal{});
  recorder->SetEnabled(true);
  // Enabling calls OnEnable at once, whereas Start waits for the next frame.
  EXPECT_EQ(Recorder::Take(), Journal{"OnEnable"});
  world.RunFrames(1);
  EXPECT_EQ(Recorder::Take(), Join({{"Start"}, kFrame}));
}

TEST_F(LifecycleTest, AComponentThatDisablesItselfInAwakeIsNeitherEnabledNorStarted) {
  Node* node = Node::Create("node");
  node->SetActive(false);
  // The flag changes in the middle of the activation, so it has to be read again after Awake and
  // before OnEnable.
  node->AddComponent<Recorder>()->actions["Awake"] = [](Recorder& r) { r.SetEnabled(false); };
  node->SetActive(true);
  world.RunFrames(1);
  // Switching the node off and on neither repeats Awake nor enables a component that switched
  // itself off.
  node->SetActive(false);
  node->SetActive(true);
  EXPECT_EQ(Recorder::Take(), Journal{"Awake"});
}

TEST_F(LifecycleTest, AwakeAndStartRunOnceAcrossDisablingAndDeactivation) {
  Node* node = Node::Create("node");
  auto* recorder = node->AddComponent<Recorder>();
  // Uses up Awake, OnEnable and Start, none of which may turn up again through Awake or Start
  // below.
  world.RunFrames(1);
  Recorder::Take();

  recorder->SetEnabled(false);
  world.RunFrames(1);
  recorder->SetEnabled(true);
  world.RunFrames(1);
  node->SetActive(false);
  world.RunFrames(1);
  node->SetActive(true);
  world.RunFrames(1);
  // Four frames have run, but the two spent disabled or inactive write nothing, so kFrame appears
  // twice. Disabling the component and deactivating its node leave the same entries.
  EXPECT_EQ(Recorder::Take(),
            Join({{"OnDisable", "OnEnable"}, kFrame, {"OnDisable", "OnEnable"}, kFrame}));
}

TEST_F(LifecycleTest, DeactivatingAnAncestorDisablesEveryComponentBelowAndReactivatingEnablesThem) {
  Node* top = Node::Create("top");
  Node* middle = Node::Create("middle", top);
  Node* bottom = Node::Create("bottom", middle);
  top->SetActive(false);
  // With the top inactive nothing wakes yet, so every label is set before the first entry.
  for (Node* n : {top, middle, bottom}) n->AddComponent<Recorder>()->label = n->name;
  top->SetActive(true);
  world.RunFrames(1);
  Recorder::Take();

  top->SetActive(false);
  world.RunFrames(1);
  // Parents come before their children, both here and when the top is activated again.
  EXPECT_EQ(Recorder::Take(), (Journal{"top.OnDisable", "middle.OnDisable", "bottom.OnDisable"}));
  top->SetActive(true);
  EXPECT_EQ(Recorder::Take(), (Journal{"top.OnEnable", "middle.OnEnable", "bottom.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameSoTheComponentStillFinishesThatFrame) {
  Node* node = Node::Create("node");
  auto* recorder = node->AddComponent<Recorder>();
  world.RunFrames(1);
  Recorder::Take();
  // Destroys the component from within its own hook; the node itself stays.
  recorder->actions["Update"] = [](Recorder& r) { engine::Destroy(&r); };
  world.RunFrames(2);
  // LateUpdate and OnGUI still run after the call, then the component goes, and the second frame
  // writes nothing.
  EXPECT_EQ(Recorder::Take(), Join({kFrame, {"OnDisable", "OnDestroy"}}));
  EXPECT_TRUE(node->components().empty());
}

TEST_F(LifecycleTest, DestroyWithADelayWaitsThatLongInGameTime) {
  Node* node = Node::Create("node");
  // Becomes false once the node is destroyed, so it can be asked when the raw pointer no longer
  // may.
  engine::Ref<Node> ref(node);
  engine::Destroy(node, 0.1f);
  // Game time is 0.08 after four frames; the fifth brings it to 0.1 and the node goes.
  world.RunFrames(4);
  EXPECT_TRUE(ref);
  world.RunFrames(1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateDisablesAndDestroysAtOnce) {
  Node* node = Node::Create("node");
  auto* recorder = node->AddComponent<Recorder>();
  world.RunFrames(1);
  Recorder::Take();
  engine::DestroyImmediate(recorder);
  EXPECT_EQ(Recorder::Take(), (Journal{"OnDisable", "OnDestroy"}));
  // Shows that no hook and no second destruction is left over for the next frame.
  world.RunFrames(1);
  EXPECT_EQ(Recorder::Take(), Journal{});
}

struct DestroyCase {
  const char* name;
  // The node is built inactive, so this alone decides whether Awake ever ran.
  bool activateFirst;
  bool deactivateBeforeDestroy;
  // What the destruction itself writes; earlier entries are dropped before it.
  Journal expected;  // from the destruction on
};

class DestroyedComponentTest : public LifecycleTest,
                               public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyedComponentTest, GetsOnDestroyOnlyWhenItWasAwoken) {
  const DestroyCase& c = GetParam();
  Node* node = Node::Create("node");
  node->SetActive(false);
  node->AddComponent<Recorder>();
  if (c.activateFirst) node->SetActive(true);
  if (c.deactivateBeforeDestroy) node->SetActive(false);
  Recorder::Take();
  engine::DestroyImmediate(node);
  EXPECT_EQ(Recorder::Take(), c.expected);
}

// OnDisable is written when the component was still enabled on an active node, OnDestroy when it
// was ever awoken. In the last case OnDisable was already written by the deactivation, before the
// journal was cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyedComponentTest,
    ::testing::Values(DestroyCase{"NeverActivated", false, false, {}},
                      DestroyCase{"Active", true, false, {"OnDisable", "OnDestroy"}},
                      DestroyCase{"ActivatedOnceThenInactive", true, true, {"OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- hooks that destroy their own node or deactivate its parent ---

enum class Deed { DestroyOwnNode, DeactivateParent };

struct HookCase {
  const char* name;
  // The hook in which recorder "a" does the deed.
  const char* hook;
  Deed deed;
  // Everything the two recorders "a" and "b" of the node write from its activation, through
  // one frame, the parent's deactivation and its destruction.
  Journal expected;
};

// Runs one fixed script of activation, frame, deactivation and destruction, and lets "a" interfere
// at a different point in each case. The journal then shows which hooks still reach "a" and "b".
class HookChangesTreeTest : public LifecycleTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookChangesTreeTest, LeavesTheEngineConsistent) {
  const HookCase& c = GetParam();
  Node* parent = Node::Create("parent");
  Node* node = Node::Create("node", parent);
  // Tells at the end whether the node is gone, which may have happened at any step of the script.
  engine::Ref<Node> nodeRef(node);
  node->SetActive(false);
  auto* a = node->AddComponent<Recorder>();
  auto* b = node->AddComponent<Recorder>();
  a->label = "a";
  b->label = "b";
  a->actions[c.hook] = [deed = c.deed](Recorder& r) {
    Node* node = r.node();
    r.actions.clear();  // once; the recorder may be gone after the deed
    if (deed == Deed::DestroyOwnNode)
      engine::DestroyImmediate(node);
    else
      node->parent()->SetActive(false);
  };
  // b's OnDestroy tries it too when the deed is a destruction: destroying a node that is
  // already being destroyed must be harmless.
  if (c.deed == Deed::DestroyOwnNode)
    b->actions["OnDestroy"] = [](Recorder& r) { engine::DestroyImmediate(r.node()); };

  node->SetActive(true);
  world.RunFrames(1);
  // When the deed has destroyed the node already, the remaining steps touch just the parent and
  // must write nothing more.
  parent->SetActive(false);
  world.RunFrames(1);
  // Takes along the node where it still exists, which is where the late OnDestroy entries come
  // from.
  engine::DestroyImmediate(parent);
  world.RunFrames(1);

  EXPECT_EQ(Recorder::Take(), c.expected);
  EXPECT_FALSE(nodeRef);
  // The parent was the only root, so nothing may remain.
  EXPECT_TRUE(scene.rootNodes().empty());
}

// Activation finishes one component before it turns to the next: "b" is awoken after "a" is
// enabled.
const Journal kBothLive = {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"};
// Within a frame it is the other way round: a hook runs on both recorders before the next hook
// begins.
const Journal kBothFrame = {"a.Start",  "b.Start",  "a.FixedUpdate", "b.FixedUpdate",
                            "a.Update", "b.Update", "a.LateUpdate",  "b.LateUpdate",
                            "a.OnGUI",  "b.OnGUI"};
// Destroying an active node goes component by component, while deactivating it disables both
// first.
const Journal kBothGone = {"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"};

// A recorder gets the closing calls that match what it received before. When Awake does the deed,
// "a" was never enabled and writes no OnDisable, and "b" was never awoken and writes nothing. When
// OnDisable destroys the node, that call is not repeated for "a". Deactivating the parent in
// Update disables both at once, so "b" misses its Update, and OnDestroy follows when the parent is
// destroyed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookChangesTreeTest,
    ::testing::Values(
        HookCase{"AwakeDestroysNode", "Awake", Deed::DestroyOwnNode, {"a.Awake", "a.OnDestroy"}},
        HookCase{"OnEnableDestroysNode",
                 "OnEnable",
                 Deed::DestroyOwnNode,
                 {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},
        HookCase{"StartDestroysNode", "Start", Deed::DestroyOwnNode,
                 Join({kBothLive, {"a.Start"}, kBothGone})},
        HookCase{"UpdateDestroysNode", "Update", Deed::DestroyOwnNode,
                 Join({kBothLive,
                       {"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update"},
                       kBothGone})},
        HookCase{"OnDisableDestroysNode", "OnDisable", Deed::DestroyOwnNode,
                 Join({kBothLive,
                       kBothFrame,
                       {"a.OnDisable", "a.OnDestroy"},
                       {"b.OnDisable", "b.OnDestroy"}})},
        HookCase{"OnDestroyDestroysNode", "OnDestroy", Deed::DestroyOwnNode,
                 Join({kBothLive,
                       kBothFrame,
                       {"a.OnDisable", "b.OnDisable"},
                       {"a.OnDestroy", "b.OnDestroy"}})},
        HookCase{
            "AwakeDeactivatesParent", "Awake", Deed::DeactivateParent, {"a.Awake", "a.OnDestroy"}},
        HookCase{"OnEnableDeactivatesParent",
                 "OnEnable",
                 Deed::DeactivateParent,
                 {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},
        HookCase{"UpdateDeactivatesParent", "Update", Deed::DeactivateParent,
                 Join({kBothLive,
                       {"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                        "a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// --- activation through the hierarchy ---

struct ActivationCase {
  // The node's own flags, from the root down to the node with the recorder.
  bool top, middle, bottom;
};

class ActivationCascadeTest : public LifecycleTest,
                              public ::testing::WithParamInterface<ActivationCase> {};

// Three nodes in a chain get their own flags, and the state each one inherits is compared with the
// conjunction of the flags above it. With the top on, the middle off and the bottom on, the bottom
// keeps activeSelf but is not active in the hierarchy.
TEST_P(ActivationCascadeTest, ANodeIsActiveInTheHierarchyOnlyWhenItAndAllItsAncestorsAreActive) {
  const ActivationCase& c = GetParam();
  Node* top = Node::Create("top");
  Node* middle = Node::Create("middle", top);
  Node* bottom = Node::Create("bottom", middle);
  auto* recorder = bottom->AddComponent<Recorder>();
  // Set from the bottom up, so every change has to reach the nodes below the changed one.
  bottom->SetActive(c.bottom);
  middle->SetActive(c.middle);
  top->SetActive(c.top);

  EXPECT_EQ(top->activeSelf(), c.top);
  EXPECT_EQ(middle->activeSelf(), c.middle);
  EXPECT_EQ(bottom->activeSelf(), c.bottom);
  EXPECT_EQ(top->activeInHierarchy(), c.top);
  EXPECT_EQ(middle->activeInHierarchy(), c.top && c.middle);
  EXPECT_EQ(bottom->activeInHierarchy(), c.top && c.middle && c.bottom);
  // The recorder is never disabled itself, so it follows the state of its node.
  EXPECT_EQ(recorder->isActiveAndEnabled(), c.top && c.middle && c.bottom);
}

// All eight combinations of the three flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationCascadeTest,
    ::testing::Values(ActivationCase{true, true, true}, ActivationCase{true, true, false},
                      ActivationCase{true, false, true}, ActivationCase{true, false, false},
                      ActivationCase{false, true, true}, ActivationCase{false, true, false},
                      ActivationCase{false, false, true}, ActivationCase{false, false, false}),
    [](const auto& info) {
      // The std::string in one branch makes both branches a string, so the pieces can be joined
      // with +, giving names such as TopOnMiddleOffBottomOn.
      auto on = [](bool b) { return b ? std::string("On") : "Off"; };
      return "Top" + on(info.param.top) + "Middle" + on(info.param.middle) + "Bottom" +
             on(info.param.bottom);
    });

TEST_F(LifecycleTest, AnActiveNodeMovedUnderAnInactiveParentStopsAndComesBackWhenMovedOut) {
  Node* off = Node::Create("off");
  off->SetActive(false);
  Node* on = Node::Create("on");
  Node* node = Node::Create("node", on);
  node->AddComponent<Recorder>();
  world.RunFrames(1);
  Recorder::Take();

  // Moving has the effect of a deactivation: OnDisable is written, and the frame that follows adds
  // nothing.
  node->SetParent(off);
  world.RunFrames(1);
  // The node's own flag is untouched; it is the new parent that makes it inactive.
  EXPECT_TRUE(node->activeSelf());
  EXPECT_FALSE(node->activeInHierarchy());
  EXPECT_EQ(Recorder::Take(), Journal{"OnDisable"});

  // Without a parent the node becomes a root of its scene and depends on its own flag alone.
  node->SetParent(nullptr);
  EXPECT_TRUE(node->activeInHierarchy());
  EXPECT_EQ(node->scene(), &scene);
  world.RunFrames(1);
  // The component has started before the move, so it is enabled again without a second Start.
  EXPECT_EQ(Recorder::Take(), Join({{"OnEnable"}, kFrame}));
}

TEST_F(LifecycleTest, ANodeCannotBecomeAChildOfItsOwnDescendant) {
  Node* top = Node::Create("top");
  Node* child = Node::Create("child", top);
  // Would close a loop between the two nodes. The call is refused and both links stay as they
  // were.
  top->SetParent(child);
  EXPECT_EQ(top->parent(), nullptr);
  EXPECT_EQ(child->parent(), top);
}

// --- SetParent and the transform ---

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, const char* what) {
  // Adds the name of the compared value to a failure, as one test calls this helper for several
  // values.
  SCOPED_TRACE(what);
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

void ExpectSameRotation(const engine::Quaternion& actual, const engine::Quaternion& expected,
                        const char* what) {
  SCOPED_TRACE(what);
  // A quaternion and its negation stand for the same rotation, so the absolute value of the dot
  // product is compared with 1, which holds for unit quaternions.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

struct ReparentCase {
  const char* name;
  engine::Vector3 parentPosition;
  engine::Vector3 parentEuler;
  float parentScale;  // uniform, so world scale is exact
};

class ReparentTest : public LifecycleTest, public ::testing::WithParamInterface<ReparentCase> {
 protected:
  // Gives the parent a placement of its own before any child is attached, taken from the case.
  Node* MakeParent() {
    const ReparentCase& c = GetParam();
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition(c.parentPosition);
    parent->SetLocalEulerAngles(c.parentEuler);
    parent->SetLocalScale(engine::Vector3(c.parentScale));
    return parent;
  }
  // Different values on every axis, so that a mixed-up axis would show in the comparison.
  Node* MakeNode() {
    Node* node = Node::Create("node");
    node->SetLocalPosition({1, 2, 3});
    node->SetLocalEulerAngles({10, 20, 30});
    node->SetLocalScale({2, 3, 4});
    return node;
  }
};

TEST_P(ReparentTest, KeepsTheWorldPlacementWhenAskedTo) {
  Node* parent = MakeParent();
  Node* node = MakeNode();
  // World values, read while the node is still a root; they are the reference for both moves
  // below.
  const engine::Vector3 position = node->position();
  const engine::Quaternion rotation = node->rotation();
  const engine::Vector3 scale = node->lossyScale();

  // Keeping the world placement means the local values have to change. Under the parent scaled by
  // 2, the local scale of 2, 3, 4 must become 1, 1.5, 2.
  node->SetParent(parent, true);
  ExpectNear(node->position(), position, "position");
  ExpectSameRotation(node->rotation(), rotation, "rotation");
  ExpectNear(node->lossyScale(), scale, "scale");

  node->SetParent(nullptr, true);
  // For a root local and world values are the same, so the world placement from the start has to
  // come back as the local one. Errors made on the way in or out would add up here.
  ExpectNear(node->localPosition(), position, "position back at the root");
  ExpectSameRotation(node->localRotation(), rotation, "rotation back at the root");
  ExpectNear(node->localScale(), scale, "scale back at the root");
}

TEST_P(ReparentTest, KeepsTheLocalValuesOtherwise) {
  Node* parent = MakeParent();
  Node* node = MakeNode();
  const engine::Vector3 position = node->localPosition();
  const engine::Quaternion rotation = node->localRotation();
  const engine::Vector3 scale = node->localScale();

  // With false the local values are left alone, so the node moves along with its new parent in the
  // world.
  node->SetParent(parent, false);
  ExpectNear(node->localPosition(), position, "position");
  ExpectSameRotation(node->localRotation(), rotation, "rotation");
  ExpectNear(node->localScale(), scale, "scale");
  // In the Moved case the local 1, 2, 3 under a parent at 5, -1, 2 ends up at 6, 1, 5.
  ExpectNear(node->position(), parent->TransformPoint(position), "world position");
}

// Position, rotation and scale are tried one at a time before the last case combines them, so a
// failure points to the part that is wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReparentTest,
    ::testing::Values(ReparentCase{"Identity", {0, 0, 0}, {0, 0, 0}, 1},
                      ReparentCase{"Moved", {5, -1, 2}, {0, 0, 0}, 1},
                      ReparentCase{"Turned", {0, 0, 0}, {0, 90, 0}, 1},
                      ReparentCase{"Scaled", {0, 0, 0}, {0, 0, 0}, 2},
                      ReparentCase{"MovedTurnedAndScaled", {3, 4, 5}, {30, 45, 60}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
