// Instantiate: a deep copy of a node tree whose references inside the tree point to the
// copies.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_sample.h"
#include "platform/core/engine.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::FieldSample;
using coretest::Recorder;
using engine::Node;
using engine::Ref;
using Journal = std::vector<std::string>;

// The template: Kostka (Recorder "root", FieldSample) / Litera (a disabled Recorder "child")
// / Cien (inactive, Recorder "grandchild"), and a node outside it.
class InstantiateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outside = Node::Create("Outside");
    original = Node::Create("Kostka");
    original->SetActive(false);  // built quietly, then woken like a scene
    original->tag = "Player";
    original->layer = 3;
    original->SetLocalPosition({1, 2, 3});
    original->SetLocalEulerAngles({0, 90, 0});
    original->SetLocalScale({2, 2, 2});
    // The node is inactive, so the label is in place before Awake writes its first entry.
    original->AddComponent<Recorder>()->label = "root";
    sample = original->AddComponent<FieldSample>();
    Node* child = Node::Create("Litera", original);
    childRecorder = child->AddComponent<Recorder>();
    childRecorder->label = "child";
    // Switched off before its first waking, so this recorder gets Awake but neither OnEnable nor
    // Start.
    childRecorder->SetEnabled(false);
    Node* grandchild = Node::Create("Cien", child);
    // Inactive by its own flag, so it stays asleep when the root is woken and its recorder writes
    // nothing.
    grandchild->SetActive(false);
    grandchild->AddComponent<Recorder>()->label = "grandchild";

    sample->flag = true;
    sample->count = 7;
    sample->speed = 2.5f;
    sample->text = "ala";
    sample->offset = {1, 0, -1};
    sample->turn = engine::math::Euler(10, 20, 30);
    sample->tint = {1, 0.5f, 0, 1};
    // The references cover a node two levels down, a component inside the tree, and a list that
    // mixes the root, a child and a node outside the tree.
    sample->target = grandchild;
    sample->recorder = childRecorder;
    sample->route = {Ref<Node>(original), Ref<Node>(child), Ref<Node>(outside)};
    // Differs from the default of 0, so a copy that took it over by mistake would be noticed.
    sample->scratch = 99;
    original->SetActive(true);

    // Stands at x 10, so the world position of a copy placed under it differs from its local one.
    board = Node::Create("Board");
    board->SetLocalPosition({10, 0, 0});
    world.RunFrames(1);  // the template has started
    // Drops what the template wrote while waking and starting, leaving the journal to the copies.
    Recorder::Take();
  }

  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
  Node* outside = nullptr;
  Node* original = nullptr;
  Node* board = nullptr;
  FieldSample* sample = nullptr;
  Recorder* childRecorder = nullptr;
};

TEST_F(InstantiateTest, CopiesTheWholeTreeWithItsComponents) {
  Node* copy = engine::Instantiate(original, board);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->name, "Kostka");
  EXPECT_EQ(copy->tag, "Player");
  EXPECT_EQ(copy->layer, 3);
  ASSERT_EQ(copy->childCount(), 1u);
  Node* child = copy->GetChild(0);
  EXPECT_EQ(child->name, "Litera");
  ASSERT_EQ(child->childCount(), 1u);
  EXPECT_EQ(child->GetChild(0)->name, "Cien");
  // The Recorder and the FieldSample of the root; the outside node and the children's components
  // do not count here.
  EXPECT_EQ(copy->components().size(), 2u);
  EXPECT_EQ(child->GetComponent<Recorder>()->label, "child");
  EXPECT_EQ(child->GetChild(0)->GetComponent<Recorder>()->label, "grandchild");
}

TEST_F(InstantiateTest, CopiesRegisteredFieldsAndLeavesTheOthers) {
  Node* copy = engine::Instantiate(original, board);
  auto* s = copy->GetComponent<FieldSample>();
  ASSERT_NE(s, sample);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->count, 7);
  EXPECT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->text, "ala");
  // Compared with the template instead of literals, since turn was computed from Euler angles.
  EXPECT_EQ(s->offset, sample->offset);
  EXPECT_EQ(s->turn, sample->turn);
  EXPECT_EQ(s->tint, sample->tint);
  // The template holds 99, but the field is not registered, so the copy keeps the 0 it was
  // constructed with.
  EXPECT_EQ(s->scratch, 0);
}

TEST_F(InstantiateTest, RefsIntoTheTreePointToTheCopiesAndRefsOutOfItAreKept) {
  Node* copy = engine::Instantiate(original, board);
  auto* s = copy->GetComponent<FieldSample>();
  Node* child = copy->GetChild(0);
  // The template's target is its own grandchild, so the copy's target has to be the grandchild of
  // the copy, found by the same path.
  EXPECT_EQ(s->target.get(), child->GetChild(0));
  EXPECT_EQ(s->recorder.get(), child->GetComponent<Recorder>());
  // Stops the test on a wrong length, as the lines below index three elements.
  ASSERT_EQ(s->route.size(), 3u);
  EXPECT_EQ(s->route[0].get(), copy);
  EXPECT_EQ(s->route[1].get(), child);
  // The outside node was not copied and has no counterpart, so the reference still leads to the
  // original.
  EXPECT_EQ(s->route[2].get(), outside);
  // The template keeps its own.
  EXPECT_EQ(sample->target.get(), original->GetChild(0)->GetChild(0));
  EXPECT_EQ(sample->recorder.get(), childRecorder);
}

TEST_F(InstantiateTest, KeepsInactiveChildrenInactiveAndDisabledComponentsDisabled) {
  Node* copy = engine::Instantiate(original, board);
  Node* child = copy->GetChild(0);
  // Board is active and the root's own flag was copied as on, so the copy is live at once, while
  // the switches set further down the tree are kept.
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(child->GetComponent<Recorder>()->enabled());
  EXPECT_FALSE(child->GetChild(0)->activeSelf());
}

TEST_F(InstantiateTest, WakesOnlyTheCopysComponents) {
  Node* copy = engine::Instantiate(original, board);
  // The child is disabled and so gets no OnEnable; the grandchild is inactive and not even awoken.
  // The template, awake already, writes nothing.
  EXPECT_EQ(Recorder::Take(), (Journal{"root.Awake", "root.OnEnable", "child.Awake"}));
  // FieldSample writes no journal entries, so its flag has to show that it was woken.
  EXPECT_TRUE(copy->GetComponent<FieldSample>()->awoken);
  world.RunFrames(1);
  Journal starts;
  // Template and copy share their labels and both write frame hooks here, so the entries are
  // filtered by ending. The template has started before, which leaves the copy's root as the one
  // Start.
  for (const std::string& e : Recorder::Take())
    if (e.ends_with("Start")) starts.push_back(e);
  EXPECT_EQ(starts, Journal{"root.Start"});
}

TEST_F(InstantiateTest, PlacesTheCopyUnderTheParentWithTheTemplatesLocalValues) {
  Node* copy = engine::Instantiate(original, board);
  EXPECT_EQ(copy->parent(), board);
  EXPECT_EQ(copy->localPosition(), original->localPosition());
  EXPECT_EQ(copy->localRotation(), original->localRotation());
  EXPECT_EQ(copy->localScale(), original->localScale());
  // Board adds 10 to the copy's local x of 1, with no rotation or scale in between.
  EXPECT_NEAR(copy->position().x, 11, 1e-5f);
}

TEST_F(InstantiateTest, WithoutAParentTheCopyIsARootOfTheActiveScene) {
  Node* copy = engine::Instantiate(original);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->scene(), &scene);
  // A new root is added behind the existing ones, here after Outside, Kostka and Board.
  EXPECT_EQ(scene.rootNodes().back().get(), copy);
  EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(InstantiateTest, ACopyOfAnInactiveTemplateStaysAsleep) {
  original->SetActive(false);
  // Deactivating the template wrote its OnDisable, which is dropped here.
  Recorder::Take();
  Node* copy = engine::Instantiate(original, board);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(Recorder::Take(), Journal{});
  copy->SetActive(true);
  // Waking the copy later gives the same entries as copying an active template does at once.
  EXPECT_EQ(Recorder::Take(), (Journal{"root.Awake", "root.OnEnable", "child.Awake"}));
}

TEST_F(InstantiateTest, ACopyUnderAnInactiveParentWakesWithIt) {
  // The copy's own flag stays on; the inactive ancestor alone holds it back, so activating Board
  // is enough to wake it.
  board->SetActive(false);
  engine::Instantiate(original, board);
  EXPECT_EQ(Recorder::Take(), Journal{});
  board->SetActive(true);
  EXPECT_EQ(Recorder::Take(), (Journal{"root.Awake", "root.OnEnable", "child.Awake"}));
}

}  // namespace
