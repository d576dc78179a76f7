// Scene switches: at the end of the frame, held back by an asynchronous load, and the
// nodes that survive them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_sample.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::FieldSample;
using coretest::Recorder;
using engine::Node;
using Journal = std::vector<std::string>;

// A scene with one root node of that name carrying a recorder of that label.
engine::SceneBuilder Builds(std::string label) {
  // The label is captured by value, since the engine keeps the builder and runs it long after
  // Builds has returned.
  return [label](engine::Scene& scene, std::string&) {
    Node* root = scene.AddRoot(std::make_unique<Node>(label));
    root->AddComponent<Recorder>()->label = label;
    return true;
  };
}

// Keeps the order and drops entries that end in a dot and one of the hooks, so "menu.OnGUI" goes
// while "menu.Update" and notes such as "menu.still here" stay.
Journal Without(const Journal& journal, std::initializer_list<const char*> hooks) {
  Journal out;
  for (const std::string& e : journal) {
    bool drop = false;
    for (const char* h : hooks) drop = drop || e.ends_with(std::string(".") + h);
    if (!drop) out.push_back(e);
  }
  return out;
}

class SceneTest : public ::testing::Test {
 protected:
  // Each test begins with "menu" active and one frame old: its Awake, OnEnable and Start are
  // already past, and the journal is empty. A journal taken later holds only what the test caused.
  void SetUp() override {
    engine().RegisterScene(0, "menu", Builds("menu"));
    engine().RegisterScene(1, "game", Builds("game"));
    ASSERT_TRUE(engine().LoadSceneNow(0));
    world.RunFrames(1);
    Recorder::Take();
  }
  // Shares its name with the namespace. "engine::" still means the namespace, because a name
  // before "::" is never looked up as a function.
  engine::Engine& engine() { return world.engine(); }

  test::TestWorld world;
};

// LoadScene only books the switch, so the menu still gets its Update in that frame. At its end the
// menu is torn down before the game wakes, and the game's Start and first Update wait for the next
// frame.
TEST_F(SceneTest, LoadSceneSwitchesAtTheEndOfTheFrame) {
  engine().LoadScene(1);
  EXPECT_EQ(engine().activeScene()->name(), "menu");
  world.RunFrames(1);
  EXPECT_EQ(engine().activeScene()->name(), "game");
  EXPECT_EQ(
      Without(Recorder::Take(), {"FixedUpdate", "LateUpdate", "OnGUI"}),
      (Journal{"menu.Update", "menu.OnDisable", "menu.OnDestroy", "game.Awake", "game.OnEnable"}));
  world.RunFrames(1);
  EXPECT_EQ(Without(Recorder::Take(), {"FixedUpdate", "LateUpdate", "OnGUI"}),
            (Journal{"game.Start", "game.Update"}));
}

TEST_F(SceneTest, LoadSceneByName) {
  engine().LoadScene("game");
  world.RunFrames(1);
  EXPECT_EQ(engine().activeScene()->name(), "game");
  EXPECT_EQ(engine().activeScene()->buildIndex(), 1);
}

// Each bad request logs one error, by name or by index. The second frame shows that neither
// request is tried again.
TEST_F(SceneTest, AnUnknownSceneIsAnErrorAndTheActiveSceneStays) {
  engine().LoadScene("credits");
  engine().LoadScene(7);
  world.RunFrames(2);
  EXPECT_EQ(engine().activeScene()->name(), "menu");
  EXPECT_EQ(world.logs().size(), 2u);
  EXPECT_TRUE(world.HasLog("credits"));
}

// A builder reports failure by returning false with its reason in the error text; that reason must
// reach the log.
TEST_F(SceneTest, ASceneThatFailsToBuildLeavesTheActiveSceneInPlace) {
  engine().RegisterScene(2, "broken", [](engine::Scene&, std::string& error) {
    error = "broken: no board";
    return false;
  });
  engine().LoadScene(2);
  world.RunFrames(1);
  EXPECT_EQ(engine().activeScene()->name(), "menu");
  EXPECT_TRUE(world.HasLog("broken: no board"));
}

TEST_F(SceneTest, AnAsyncLoadHeldBackWaitsAtNinetyPercentUntilActivationIsAllowed) {
  std::shared_ptr<engine::AsyncOperation> op = engine().LoadSceneAsync(1);
  // Has to be set before a frame runs, because a load that is allowed to activate is done after a
  // single frame.
  op->allowSceneActivation = false;
  EXPECT_EQ(op->progress, 0);
  world.RunFrames(30);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine().activeScene()->name(), "menu");
  Journal journal = Recorder::Take();
  // While the load is held back, no hook of the new scene may run, however many frames pass.
  EXPECT_TRUE(std::none_of(journal.begin(), journal.end(),
                           [](const std::string& e) { return e.starts_with("game."); }));

  op->allowSceneActivation = true;
  world.RunFrames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(op->progress, 1);
  EXPECT_EQ(engine().activeScene()->name(), "game");
}

TEST_F(SceneTest, AnAsyncLoadThatIsAllowedActivatesAtTheEndOfTheFrame) {
  std::shared_ptr<engine::AsyncOperation> op = engine().LoadSceneAsync(1);
  world.RunFrames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine().activeScene()->name(), "game");
}

// A scene whose file cannot be built.
engine::SceneBuilder Broken() {
  // Fails on every call with the same text, so the tests below can look for it unchanged.
  return [](engine::Scene&, std::string& error) {
    error = "broken.json: no such file";
    return false;
  };
}

// A failed load also counts as done, so isDone alone does not mean that the scene changed; the
// error tells the two apart. The engine keeps the same text, which was empty before.
TEST_F(SceneTest, AnAsyncLoadThatFailsSaysWhyAndKeepsTheSceneThatWasThere) {
  engine().RegisterScene(2, "broken", Broken());
  EXPECT_EQ(engine().sceneLoadError(), "");
  std::shared_ptr<engine::AsyncOperation> op = engine().LoadSceneAsync(2);
  world.RunFrames(2);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(op->error, "broken.json: no such file");
  EXPECT_EQ(engine().sceneLoadError(), "broken.json: no such file");
  EXPECT_EQ(engine().activeScene()->name(), "menu");
}

// Here there is no operation to ask, so the reason is read from the engine.
TEST_F(SceneTest, ALoadAtTheEndOfTheFrameThatFailsSaysWhy) {
  engine().RegisterScene(2, "broken", Broken());
  engine().LoadScene(2);
  world.RunFrames(2);
  EXPECT_EQ(engine().sceneLoadError(), "broken.json: no such file");
  EXPECT_EQ(engine().activeScene()->name(), "menu");
}

TEST_F(SceneTest, ANodeKeptAcrossLoadsSurvivesWithoutBeingDisabled) {
  Node* keeper = Node::Create("keeper");
  // Inactive while the recorder is added, so the label is in place before the node comes alive.
  keeper->SetActive(false);
  keeper->AddComponent<Recorder>()->label = "keeper";
  keeper->SetActive(true);
  engine::Ref<Node> ref(keeper);
  engine::DontDestroyOnLoad(keeper);
  // Drops the hooks of the set-up, so the journal below covers only the scene switch and the
  // frames around it.
  Recorder::Take();

  engine().LoadScene(1);
  world.RunFrames(2);
  ASSERT_TRUE(ref);
  EXPECT_EQ(keeper->scene(), &engine().dontDestroyOnLoadScene());
  EXPECT_TRUE(keeper->activeInHierarchy());
  Journal journal = Recorder::Take();
  EXPECT_TRUE(std::none_of(journal.begin(), journal.end(), [](const std::string& e) {
    return e == "keeper.OnDisable" || e == "keeper.OnDestroy";
  }));
  // Surviving is not enough: the kept node must go on getting its updates.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "keeper.Update"), journal.end());
}

// Asking to keep a child moves the tree from its root, so the parent link stays whole. The single
// warning tells the caller that more was kept than was asked for.
TEST_F(SceneTest, KeepingAChildKeepsItsWholeTreeWithAWarning) {
  Node* top = Node::Create("top");
  Node* child = Node::Create("child", top);
  engine::DontDestroyOnLoad(child);
  engine().LoadScene(1);
  world.RunFrames(1);
  EXPECT_EQ(top->scene(), &engine().dontDestroyOnLoadScene());
  EXPECT_EQ(child->parent(), top);
  ASSERT_EQ(world.logs().size(), 1u);
  EXPECT_EQ(world.logs()[0].type, engine::LogType::Warning);
}

// The only FieldSample is in the kept scene, so finding it proves that this scene is searched. The
// first Recorder found is the game's, and with one added to the keeper the count is 2, one from
// each scene.
TEST_F(SceneTest, FindObjectOfTypeLooksInTheActiveAndTheKeptScenes) {
  Node* keeper = Node::Create("keeper");
  auto* kept = keeper->AddComponent<FieldSample>();
  engine::DontDestroyOnLoad(keeper);
  engine().LoadScene(1);
  world.RunFrames(1);

  EXPECT_EQ(engine::FindObjectOfType<FieldSample>(), kept);
  Recorder* game = engine::FindObjectOfType<Recorder>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->label, "game");
  keeper->AddComponent<Recorder>()->label = "kept";
  EXPECT_EQ(engine().FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(SceneTest, FindObjectOfTypeSkipsInactiveNodesUnlessAsked) {
  Node* off = Node::Create("off");
  auto* sample = off->AddComponent<FieldSample>();
  off->SetActive(false);
  EXPECT_EQ(engine::FindObjectOfType<FieldSample>(), nullptr);
  EXPECT_EQ(engine::FindObjectOfType<FieldSample>(true), sample);
}

// LoadSceneNow does the whole switch inside the call, so the game wakes before the note is
// written. The menu's recorder has had its OnDestroy by then but can still write to the journal.
TEST_F(SceneTest, AComponentCanSwitchTheSceneAtOnceFromItsOwnUpdate) {
  auto* menu = engine::FindObjectOfType<Recorder>();
  menu->actions["Update"] = [this](Recorder& r) {
    r.actions.clear();
    engine().LoadSceneNow(1);
    r.Note("still here");  // the old scene is freed only at the end of the frame
  };
  world.RunFrames(2);
  EXPECT_EQ(Without(Recorder::Take(), {"FixedUpdate", "LateUpdate", "OnGUI"}),
            (Journal{"menu.Update", "menu.OnDisable", "menu.OnDestroy", "game.Awake",
                     "game.OnEnable", "menu.still here", "game.Start", "game.Update"}));
}

// An empty result is not remembered, so the first sample is found once it exists. After that the
// found one is kept even with a second present, and only its destruction leads to a new search,
// which finds the second.
TEST_F(SceneTest, ASingletonIsFoundOnceAndLookedUpAgainWhenDestroyed) {
  engine::SingletonRef<FieldSample> instance;
  EXPECT_EQ(instance.Get(), nullptr);
  auto* first = Node::Create("first")->AddComponent<FieldSample>();
  EXPECT_EQ(instance.Get(), first);
  auto* second = Node::Create("second")->AddComponent<FieldSample>();
  EXPECT_EQ(instance.Get(), first);
  engine::DestroyImmediate(first->node());
  EXPECT_EQ(instance.Get(), second);
}

}  // namespace
