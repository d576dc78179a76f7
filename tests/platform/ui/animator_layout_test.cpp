// One layout of animator states in a data file, shared by many animators (the interface's
// buttons): each animator gets the states and its own behaviours, keeps what it defines
// itself, and a broken file is reported once; an animated button presses through it.
#include "platform/ui/animator_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/content_folder.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "ui_fixture.h"

using engine::Animator;
using engine::Node;
using engine::Vector3;

// Counts the presses of the animator it is attached to (the click hook of the game's
// buttons does the same with a sound).
class PressCounter : public engine::StateMachineBehaviour {
  // Layout files name this class by the string "PressCounter", so the type has to be registered
  // before a layout that uses it is read. The fixture's SetUp does that.
  ENGINE_COMPONENT(PressCounter)

 public:
  // Counts entries into the state that holds this hook, including an entry from Pressed into
  // Pressed again. It is never reset, so tests compare running totals.
  int presses = 0;
  void OnStateEnter(Animator&, const engine::AnimatorStateInfo&) override { ++presses; }
};

ENGINE_REGISTER(PressCounter, engine::StateMachineBehaviour) {}

namespace {

namespace fs = std::filesystem;

// A button's press: down to half its size and back in 0.2 s, then Normal again once the
// finger is up.
constexpr const char* kPress = R"({
  "defaultState": "Normal",
  "states": [
    { "name": "Normal",
      "tracks": [ { "property": "scale", "keys": [ { "time": 0, "value": [1, 1, 1] } ] },
                  { "property": "tint", "keys": [ { "time": 0, "value": [1, 1, 1, 1] } ] } ],
      "transitions": [ { "to": "Pressed", "trigger": "Pressed" },
                       { "to": "Disabled", "trigger": "Disabled" } ] },
    { "name": "Pressed",
      "tracks": [ { "property": "scale", "keys": [ { "time": 0, "value": [1, 1, 1] },
                                                   { "time": 0.1, "value": [0.5, 0.5, 1] },
                                                   { "time": 0.2, "value": [1, 1, 1] } ] } ],
      "transitions": [ { "to": "Pressed", "trigger": "Pressed" },
                       { "to": "Normal", "trigger": "Normal", "exitTime": 1 } ],
      "behaviours": [ { "type": "PressCounter" } ] },
    { "name": "Disabled",
      "tracks": [ { "property": "tint", "keys": [ { "time": 0, "value": [0.5, 0.5, 0.5, 0.5] } ] } ],
      "transitions": [ { "to": "Normal", "trigger": "Normal" } ] } ] })";

// Gives each test a content folder of its own with the press layout in it, and helpers to build an
// animator on a layout and look at what it loaded.
struct Layouts : test::UiFixture {
  fs::path content;

  // The order matters: the base set-up provides the data directory, the folders must exist before
  // a file stream can create a file in them, and the content root has to be set before an animator
  // resolves its layout path.
  void SetUp() override {
    UiFixture::SetUp();
    engine::RegisterType<PressCounter>();
    content = world.dataDir() / "content";
    fs::create_directories(content / "animations");
    engine::ContentFolder::SetRoot(content);
    Write("animations/press.json", kPress);
  }
  void TearDown() override {
    // The root is shared by the whole program, so it is cleared before the base tears down the
    // world whose directory it points into.
    engine::ContentFolder::SetRoot({});
    UiFixture::TearDown();
  }

  void Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the file is complete when an
    // animator reads it. An existing file of that name is replaced.
    std::ofstream(content / name, std::ios::binary) << text;
  }

  // A button face with an animator on the layout, woken when `active`.
  Animator* Animated(const char* name, const std::string& layout, bool active = true) {
    engine::RectTransform* rt = Element(name, {100, 60});
    // Switched off while it is put together, so that the animator first wakes with its layout path
    // already set. Passing false for `active` leaves it off, and the caller can add more
    // components before waking it.
    rt->node()->SetActive(false);
    rt->node()->AddComponent<engine::Image>();
    auto* a = rt->node()->AddComponent<Animator>();
    a->layout = layout;
    rt->node()->SetActive(active);
    return a;
  }

  // Looks only at the first behaviour of the named state. Null can mean that there is no such
  // state, that it has no behaviours, or that the first one is of another type.
  static PressCounter* Hook(const Animator& a, const char* state) {
    for (const auto& s : a.states)
      if (s.name == state)
        return s.behaviours.empty() ? nullptr : dynamic_cast<PressCounter*>(s.behaviours[0].get());
    return nullptr;
  }
  static std::vector<std::string> StateNames(const Animator& a) {
    std::vector<std::string> names;
    for (const auto& s : a.states) names.push_back(s.name);
    return names;
  }
  // Counts the errors logged since the logs were last cleared, which is why the loop over broken
  // files clears them for each case.
  int Errors() const {
    int n = 0;
    for (const auto& log : world.logs()) n += log.type == engine::LogType::Error ? 1 : 0;
    return n;
  }
};

// Loads two buttons that share one layout file, where Play brings a PressCounter of its own and
// Back has none. Both must end up with exactly one, so the layout takes up a hook already on the
// node and adds one only where it is lacking.
TEST_F(Layouts, AnimatorsOfAScenePlayTheSharedStatesEachWithItsOwnHook) {
  // Play has its hook already; Back gets one.
  const char* scene = R"({ "nodes": [ { "name": "Canvas",
      "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
      "children": [
        { "name": "Play", "components": [ { "type": "RectTransform" }, { "type": "PressCounter" },
            { "type": "Animator", "fields": { "layout": "animations/press.json" } } ] },
        { "name": "Back", "components": [ { "type": "RectTransform" },
            { "type": "Animator", "fields": { "layout": "animations/press.json" } } ] } ] } ] })";
  engine::Scene& s = world.NewScene("buttons");
  std::string error;
  ASSERT_TRUE(engine::SceneFile::LoadJson(nlohmann::json::parse(scene), "buttons.json", s, error))
      << error;
  const std::vector<std::string> states = {"Normal", "Pressed", "Disabled"};
  for (const char* name : {"/Canvas/Play", "/Canvas/Back"}) {
    SCOPED_TRACE(name);
    Node* n = s.FindPath(name);
    const Animator* a = n->GetComponent<Animator>();
    EXPECT_EQ(StateNames(*a), states);
    EXPECT_EQ(a->currentStateName(), "Normal");
    EXPECT_EQ(n->GetComponents<PressCounter>().size(), 1u);
    // The state's behaviour is the very component found on the node, so each animator counts its
    // own presses although the states come from one file.
    EXPECT_EQ(Hook(*a, "Pressed"), n->GetComponent<PressCounter>());
    EXPECT_EQ(Hook(*a, "Normal"), nullptr);
  }
  EXPECT_EQ(Errors(), 0);
}

// A state defined on the animator wins over the file's state of the same name as a whole, and the
// file adds only the names that are not there yet. Hence the order: Pressed from the animator,
// then Normal and Disabled in file order.
TEST_F(Layouts, WhatAnAnimatorDefinesItselfStays) {
  engine::RectTransform* rt = Element("Share", {100, 60});
  rt->node()->SetActive(false);
  auto* a = rt->node()->AddComponent<Animator>();
  engine::AnimatorState own;
  own.name = "Pressed";
  // A single key at time 0 holds the scale at 2 from the start. The file's own Pressed starts at
  // 1, so the scale checked below tells which of the two is playing.
  own.tracks = {{"", "scale", {{0, {2, 2, 2, 0}}}}};
  a->states = {own};
  // The file names Normal as its default, so starting in Pressed shows that the animator's own
  // choice is kept too.
  a->defaultState = "Pressed";
  a->layout = "animations/press.json";
  rt->node()->SetActive(true);
  EXPECT_EQ(StateNames(*a), (std::vector<std::string>{"Pressed", "Normal", "Disabled"}));
  EXPECT_EQ(a->currentStateName(), "Pressed");
  EXPECT_EQ(rt->node()->localScale(), Vector3(2, 2, 2));
  // The file gives Pressed a hook, but the animator's own Pressed has none, and the two are not
  // merged.
  EXPECT_EQ(Hook(*a, "Pressed"), nullptr);
  // Reading it again adds nothing.
  EXPECT_TRUE(a->LoadLayout());
  EXPECT_EQ(a->states.size(), 3u);
}

TEST_F(Layouts, ACopyPressesWithItsOwnHook) {
  // The template wakes and loads its layout before it is copied, so it already has states and a
  // hook. The copy must neither point at the template's hook nor gain a second one of its own.
  Animator* a = Animated("Template", "animations/press.json");
  Node* copy = world.engine().Instantiate(a->node(), canvasNode);
  const Animator* b = copy->GetComponent<Animator>();
  EXPECT_EQ(StateNames(*b), StateNames(*a));
  ASSERT_NE(Hook(*b, "Pressed"), nullptr);
  EXPECT_EQ(Hook(*b, "Pressed"), copy->GetComponent<PressCounter>());
  EXPECT_NE(Hook(*b, "Pressed"), Hook(*a, "Pressed"));
  EXPECT_EQ(copy->GetComponents<PressCounter>().size(), 1u);
}

TEST_F(Layouts, TheTintStateSitsOverTheGraphicsOwnColour) {
  Animator* a = Animated("Play", "animations/press.json");
  auto* image = a->node()->GetComponent<engine::Image>();
  image->color = {0.2f, 0.6f, 1, 1};
  // Normal's transition to Disabled has no exit time, so one frame is enough to take it.
  a->SetTrigger("Disabled");
  world.RunFrames(1);
  EXPECT_EQ(a->currentStateName(), "Disabled");
  // The tint track writes the cross-fade colour and leaves the image's own colour alone, so going
  // back to a white tint shows the button as it was designed.
  EXPECT_EQ(image->crossFadeColor, engine::Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(image->color, engine::Color(0.2f, 0.6f, 1, 1));
}

struct Broken {
  const char* name;
  const char* text;  // null: no file at all
  // A part of the expected message, enough to tell which check rejected the file.
  const char* error;
};

// Each case uses a file name of its own, so a report made for one cannot hide the report of
// another. The file's full path and the reason must both be in the message.
TEST_F(Layouts, ABrokenLayoutIsReportedOnceWithItsFileAndAddsNothing) {
  const std::vector<Broken> cases = {
      {"Missing", nullptr, "cannot be read"},
      {"NotJson", "{ \"states\": [", "not JSON"},
      {"UnknownKey", R"({ "stats": [] })", "unknown key \"stats\""},
      {"UnknownBehaviour",
       R"({ "states": [ { "name": "Pressed", "behaviours": [ { "type": "NoSuchHook" } ] } ] })",
       "unknown component type 'NoSuchHook'"},
      {"NotABehaviour",
       R"({ "states": [ { "name": "Pressed", "behaviours": [ { "type": "Image" } ] } ] })",
       "'Image' is not a StateMachineBehaviour"},
      {"BehaviourByPath",
       R"({ "states": [ { "name": "Pressed", "behaviours": [ "/Canvas/Play" ] } ] })",
       "a behaviour is {\"type\": name}"},
      {"NamelessState", R"({ "states": [ { "tracks": [] } ] })", "states[0]: a state needs a name"},
      {"TwiceTheSameState", R"({ "states": [ { "name": "Normal" }, { "name": "Normal" } ] })",
       "a second state 'Normal'"},
      {"BadKey", R"({ "states": [ { "name": "Normal", "tracks": [ { "property": "scale",
           "keys": [ { "time": 0 } ] } ] } ] })",
       "states[0]"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    world.ClearLogs();
    const std::string file = std::string("animations/") + c.name + ".json";
    if (c.text) Write(file, c.text);
    Animator* a = Animated(c.name, file);
    // Stops the test here when the count is wrong, because the next line takes the last log entry
    // and needs one to exist.
    ASSERT_EQ(Errors(), 1);
    const std::string& message = world.logs().back().message;
    EXPECT_NE(message.find((content / file).string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.error), std::string::npos) << message;
    EXPECT_TRUE(a->states.empty());
    // Tries the file again both ways, by a direct call and by waking the node a second time.
    // Neither may log the error again or leave half-read states behind.
    a->LoadLayout();
    a->node()->SetActive(false);
    a->node()->SetActive(true);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(a->states.empty());
  }
}

// Presses of an animated button through the interface's touches.
struct Pressing : Layouts {
  engine::ScriptedInput* input = nullptr;
  engine::Button* button = nullptr;
  Animator* animator = nullptr;

  // The button is added and set to animate while the node is still off, so that button, animator
  // and layout all wake together. Scripted input is put in place before the event system that will
  // read it.
  void SetUp() override {
    Layouts::SetUp();
    input = &engine::InputSystem::UseScripted();
    Node::Create("EventSystem")->AddComponent<engine::EventSystem>();
    animator = Animated("Play", "animations/press.json", false);
    button = animator->node()->AddComponent<engine::Button>();
    button->transition = engine::Transition::Animation;
    animator->node()->SetActive(true);
  }
  // The test adds no PressCounter itself. It comes from the layout's Pressed state, so this is
  // null until the animator has loaded it.
  PressCounter* hook() const { return animator->node()->GetComponent<PressCounter>(); }
};

TEST_F(Pressing, APressShrinksTheButtonOnceAndReleasesBackToNormal) {
  input->Touch(Screen({0, 0}));
  world.RunFrames(1);
  EXPECT_EQ(animator->currentStateName(), "Pressed");
  ASSERT_NE(hook(), nullptr);
  EXPECT_EQ(hook()->presses, 1);
  // The middle key puts the scale at 0.5 after 0.1 s. The looser bound of 0.6 allows for frames
  // that do not land exactly on the key.
  world.RunFor(0.1);
  EXPECT_LT(animator->node()->localScale().x, 0.6f);
  input->Release();
  // The way back to Normal has an exit time of 1, so a release half way through lets the 0.2 s
  // press play to its end first. Releasing must not count as another press.
  world.RunFor(0.2);
  EXPECT_EQ(animator->currentStateName(), "Normal");
  EXPECT_EQ(animator->node()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(hook()->presses, 1);
  // A quick second press while the first still plays presses again.
  input->Touch(Screen({0, 0}));
  input->Release();
  world.RunFrames(2);
  // Pressed has a transition to itself without an exit time, so a touch during the animation
  // enters the state again. The total goes from 1 to 2 with the quick tap and to 3 here.
  input->Touch(Screen({0, 0}));
  world.RunFrames(1);
  EXPECT_EQ(hook()->presses, 3);
}

// Each case switches off one of the two flags, the button's own or that of the group on the
// canvas, to show that either alone blocks the press.
struct Blocked {
  const char* name;
  bool buttonInteractable;
  bool groupInteractable;
};

TEST_F(Pressing, AButtonThatCannotBePressedShowsDisabledAndNeverPresses) {
  auto* group = canvasNode->AddComponent<engine::CanvasGroup>();
  const std::vector<Blocked> cases = {
      {"ButtonNotInteractable", false, true},
      {"GroupNotInteractable", true, false},
  };
  for (const Blocked& c : cases) {
    SCOPED_TRACE(c.name);
    button->interactable = c.buttonInteractable;
    group->interactable = c.groupInteractable;
    world.RunFrames(2);
    EXPECT_EQ(animator->currentStateName(), "Disabled");
    input->Touch(Screen({0, 0}));
    input->Release();
    world.RunFrames(3);
    // The counter runs on through both cases, so zero in the second also covers the first.
    EXPECT_EQ(hook()->presses, 0);
    EXPECT_EQ(animator->node()->localScale(), Vector3(1, 1, 1));
    // Both flags go back on so that the button returns to Normal. The next case then has to reach
    // Disabled anew and cannot pass on the state left by this one.
    button->interactable = true;
    group->interactable = true;
    world.RunFrames(2);
    EXPECT_EQ(animator->currentStateName(), "Normal");
  }
}

}  // namespace
