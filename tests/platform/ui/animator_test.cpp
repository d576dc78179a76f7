/*
 * Runs a small animator, its states read from a JSON scene, and checks the current state's name,
 * the animated values and the state callbacks as time passes. The fixture loads the scene and
 * keeps pointers to the animator and to the components beside it on the Score node. A test then
 * sets triggers or changes the animator, advances the world by frames or seconds, and reads the
 * result from those components. Setting a trigger only marks it; the move to another state happens
 * while frames run, so the order is trigger, frames, check.
 */
#include "platform/ui/animator.h"

#include <gtest/gtest.h>

#include "platform/core/scene_file.h"
#include "platform/ui/canvas_group.h"
#include "ui_fixture.h"

using engine::Animator;
using engine::Vector2;

// Hears the states it is attached to (the click hook of button animations is one).
class StateLog : public engine::StateMachineBehaviour {
  ENGINE_COMPONENT(StateLog)

 public:
  std::vector<std::string> log;
  void OnStateEnter(Animator& a, const engine::AnimatorStateInfo& s) override {
    // Reads the parent's name too, so the animator's node must have a parent; for Score this gives
    // "enter Shown of GUIs".
    log.push_back("enter " + s.name + " of " + a.node()->parent()->name);
  }
  void OnStateUpdate(Animator&, const engine::AnimatorStateInfo& s) override {
    // Repeated updates of one state collapse into one entry, so the log doesn't depend on the
    // number of frames run. The empty check comes first because back() needs at least one entry.
    if (log.empty() || log.back() != "update " + s.name) log.push_back("update " + s.name);
  }
  void OnStateExit(Animator&, const engine::AnimatorStateInfo& s) override {
    log.push_back("exit " + s.name);
  }
};

ENGINE_REGISTER(StateLog, engine::StateMachineBehaviour) {}

namespace {

// The score display's animations: hidden below the screen, "show" slides it in and fades
// it up, "hide" slides it out; a press pulse returns to Idle by itself.
constexpr const char* kScene = R"({
  "nodes": [ { "name": "GUIs",
    "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
    "children": [ { "name": "Score",
    "components": [
      { "type": "RectTransform", "fields": { "sizeDelta": [300, 100] } },
      { "type": "CanvasGroup", "fields": { "alpha": 0 } },
      { "type": "StateLog" },
      { "type": "Animator", "fields": {
        "defaultState": "Hidden",
        "states": [
          { "name": "Hidden", "tracks": [
              { "property": "anchoredPosition", "keys": [ { "time": 0, "value": [0, -400] } ] },
              { "property": "alpha", "keys": [ { "time": 0, "value": 0 } ] } ],
            "transitions": [ { "to": "Shown", "trigger": "show" } ] },
          { "name": "Shown", "behaviours": [ "/GUIs/Score" ], "tracks": [
              { "property": "anchoredPosition",
                "keys": [ { "time": 0, "value": [0, -400] }, { "time": 0.5, "value": [0, 0] } ] },
              { "property": "alpha", "keys": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 1 } ] } ],
            "transitions": [ { "to": "Hidden", "trigger": "hide" } ] },
          { "name": "Pulse", "tracks": [
              { "property": "scale", "keys": [ { "time": 0, "value": [1, 1, 1] },
                                               { "time": 0.2, "value": [2, 2, 2] } ] } ],
            "transitions": [ { "to": "Hidden", "exitTime": 1 } ] } ],
        "anyStateTransitions": [ { "to": "Pulse", "trigger": "pulse" } ] } } ] } ] } ] })";

struct Animations : test::UiFixture {
  Animator* animator = nullptr;
  StateLog* log = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::CanvasGroup* group = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    // The JSON names StateLog only as a string, so the type is registered before the scene is
    // loaded.
    engine::RegisterType<StateLog>();
    engine::Scene& scene = world.NewScene("score");
    std::string error;
    // A fatal failure here ends SetUp and keeps the test body from running, so the pointers set
    // below are not used while still null.
    ASSERT_TRUE(
        engine::SceneFile::LoadJson(nlohmann::json::parse(kScene), "score.json", scene, error))
        << error;
    engine::Node* score = scene.FindPath("/GUIs/Score");
    animator = score->GetComponent<Animator>();
    log = score->GetComponent<StateLog>();
    rect = score->GetComponent<engine::RectTransform>();
    group = score->GetComponent<engine::CanvasGroup>();
  }
};

TEST_F(Animations, StartInTheDefaultStateAndAnimateItsProperties) {
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  world.RunFrames(1);
  // The scene gives the rectangle no anchoredPosition, so -400 comes from Hidden's one key.
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, -400));
  animator->SetTrigger("show");
  world.RunFrames(1);
  EXPECT_EQ(animator->currentStateName(), "Shown");
  world.RunFor(0.24);  // about half way
  // Shown takes y from -400 to 0 and alpha from 0 to 1 in 0.5 s, so half way is -200 and 0.5. The
  // tolerances, 20 and 0.05, both amount to 0.025 s of play.
  EXPECT_NEAR(rect->anchoredPosition().y, -200, 20);
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
  world.RunFor(0.5);
  // Past the last key the values stay on it, which is why these comparisons can be exact.
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(group->alpha, 1);
  EXPECT_FALSE(animator->IsTriggerSet("show"));  // used up by the transition
}

TEST_F(Animations, ATriggerWaitsUntilAStateCanUseItOrItIsReset) {
  animator->SetTrigger("hide");  // Hidden has no way out on "hide"
  world.RunFrames(3);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  EXPECT_TRUE(animator->IsTriggerSet("hide"));
  // The score display's ShowScore: clear "hide", set "show".
  animator->ResetTrigger("hide");
  // Had "hide" stayed set, it would still be waiting on arrival in Shown, whose transition on it
  // leads back to Hidden.
  animator->SetTrigger("show");
  world.RunFrames(2);
  EXPECT_EQ(animator->currentStateName(), "Shown");
  EXPECT_FALSE(animator->IsTriggerSet("hide"));
}

TEST_F(Animations, BehavioursHearTheirStatesEnteredUpdatedAndLeft) {
  animator->SetTrigger("show");
  world.RunFrames(3);
  animator->SetTrigger("hide");
  world.RunFrames(2);
  // Hidden lists no behaviours, so nothing follows "exit Shown" although Hidden is entered next.
  EXPECT_EQ(log->log,
            (std::vector<std::string>{"enter Shown of GUIs", "update Shown", "exit Shown"}));
}

TEST_F(Animations, ExitTimesAndAnyStateTransitionsMoveOnByThemselves) {
  animator->SetTrigger("pulse");
  world.RunFrames(1);
  EXPECT_EQ(animator->currentStateName(), "Pulse");
  world.RunFor(0.1);
  // Scale goes from 1 to 2 in 0.2 s, so 0.1 s gives 1.5.
  EXPECT_NEAR(rect->node()->localScale().x, 1.5f, 0.15f);
  world.RunFor(0.2);  // past its length: back to Hidden
  EXPECT_EQ(animator->currentStateName(), "Hidden");
}

TEST_F(Animations, ADisabledAnimatorStandsStillAndStartsOverWhenEnabled) {
  animator->SetTrigger("show");
  world.RunFor(0.2);
  animator->SetEnabled(false);
  // About 0.2 s into the 0.5 s slide, near y = -240, so an animator that kept running would
  // visibly move it.
  const Vector2 held = rect->anchoredPosition();
  world.RunFor(0.5);
  EXPECT_EQ(rect->anchoredPosition(), held);
  EXPECT_EQ(animator->currentStateName(), "Shown");
  animator->SetEnabled(true);
  // No frame runs after enabling: the return to the default state and the writing of its first key
  // both happen inside SetEnabled.
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, -400));
}

TEST_F(Animations, AMissingStateOrNodeIsLoggedOnce) {
  animator->Play("Nowhere");
  EXPECT_TRUE(world.HasLog("no state 'Nowhere'"));
  // states[0] is Hidden, the default state, so its track is looked up in each of the frames below,
  // yet the message may appear only once.
  animator->states[0].tracks[0].path = "Missing";
  world.RunFrames(3);
  EXPECT_EQ(world.CountLogs("no node 'Missing'"), 1);
}

}  // namespace
