// Touches through the scripted input to the interface: clicks bound by name, drags,
// sliders, and touches the interface takes from the 3D gestures.
#include "platform/ui/event_system.h"

#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/gesture/gesture_system.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

using engine::Node;
using engine::Vector2;

// What content binds buttons to: operations registered by name.
class ClickTarget : public engine::Component {
  ENGINE_COMPONENT(ClickTarget)

 public:
  int clicks = 0;
  std::vector<std::string> languages;
  // Starts outside the slider's range, so a call that never came can be told from a volume of 0.
  float volume = -1;
  void Click() { ++clicks; }
  // Records the name of the node passed as the argument, or "none" for null, so the test can tell
  // which node arrived.
  void SetLang(Node* button) { languages.push_back(button ? button->name : "none"); }
  void SetVolume(float v) { volume = v; }
};

// A PersistentCall holds its method as a string, and these entries are what such a name can find.
// Renaming a method here also means changing the strings in the tests.
ENGINE_REGISTER(ClickTarget, engine::Component) {
  ENGINE_METHOD(Click);
  ENGINE_METHOD(SetLang);
  ENGINE_METHOD(SetVolume);
}

// A console dragged by the pointer.
class Draggable : public engine::Component, public engine::PointerHandler {
  ENGINE_COMPONENT(Draggable)

 public:
  std::vector<std::string> events;
  Vector2 moved{0, 0};
  // Names the same three events that are overridden below; keep the mask and the overrides in
  // step.
  unsigned HandledPointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
  void OnBeginDrag(engine::PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(engine::PointerEventData& e) override {
    events.push_back("drag");
    // Adds up the steps, so the total doesn't depend on how many frames the drag was spread over.
    moved += e.delta;
  }
  void OnEndDrag(engine::PointerEventData&) override { events.push_back("end"); }
};

ENGINE_REGISTER(Draggable, engine::Component) {}

namespace {

// Sets up the path from finger to operation: scripted touches are read as frames run, the event
// system finds the element under them, and the button calls Click on the Menu node. The button is
// 200 by 100 in the canvas's centre, so it reaches 100 to each side and 50 up and down.
struct Events : test::UiFixture {
  engine::ScriptedInput* input = nullptr;
  engine::EventSystem* events = nullptr;
  ClickTarget* target = nullptr;
  engine::Button* button = nullptr;

  void SetUp() override {
    UiFixture::SetUp();
    // The scripted input is put in place before the event system exists and before any frame runs.
    input = &engine::InputSystem::UseScripted();
    events = Node::Create("EventSystem")->AddComponent<engine::EventSystem>();
    target = Node::Create("Menu")->AddComponent<ClickTarget>();
    engine::RectTransform* rt = Element("Play", {200, 100}, {0, 0});
    rt->node()->AddComponent<engine::Image>();
    button = rt->node()->AddComponent<engine::Button>();
    engine::PersistentCall call;
    call.target = target->node();
    call.method = "Click";
    button->onClick.persistentCalls.push_back(call);
  }

  // Taps a point given in canvas units from the centre. Touch and release are both scripted before
  // any frame runs, and the three frames then play them out, so the click has happened when this
  // returns.
  void Tap(Vector2 canvasPoint) {
    input->Touch(Screen(canvasPoint));
    input->Release();
    world.RunFrames(3);
  }
};

TEST_F(Events, ATapOnAButtonCallsTheOperationsBoundToIt) {
  int heard = 0;
  // A listener added in code is called as well as the bound operation, not in its place.
  button->onClick.AddListener([&] { ++heard; });
  Tap({50, 20});
  EXPECT_EQ(target->clicks, 1);
  EXPECT_EQ(heard, 1);
  Tap({150, 20});  // beside it
  EXPECT_EQ(target->clicks, 1);
}

TEST_F(Events, BoundCallsPassTheirArgumentOrTheEventsValue) {
  engine::PersistentCall lang;
  lang.target = target->node();
  lang.method = "SetLang";
  lang.argument = engine::PersistentCall::Argument::Node;
  lang.nodeArgument = button->node();
  // Replaces the Click binding from SetUp, so this tap calls SetLang alone.
  button->onClick.persistentCalls = {lang};
  Tap({0, 0});
  EXPECT_EQ(target->languages, std::vector<std::string>{"Play"});

  engine::RectTransform* bar = Element("Volume", {400, 20}, {0, -200});
  bar->node()->AddComponent<engine::Image>();
  auto* slider = bar->node()->AddComponent<engine::Slider>();
  // No argument kind is chosen here, so SetVolume receives the value the slider's event carries.
  engine::PersistentCall volume;
  volume.target = target->node();
  volume.method = "SetVolume";
  slider->onValueChanged.persistentCalls = {volume};
  Tap({100, -200});  // three quarters of the way along
  // The 400 wide bar runs from -200 to 200, so x = 100 is 300 / 400 = 0.75 along it.
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  EXPECT_NEAR(target->volume, 0.75f, 1e-4f);
}

TEST_F(Events, AMissingOperationIsLoggedAndIgnored) {
  button->onClick.persistentCalls[0].method = "Nope";
  Tap({0, 0});
  EXPECT_TRUE(world.HasLog("has no operation Nope"));
}

TEST_F(Events, NoClickWhenNotInteractableOrReleasedElsewhere) {
  button->interactable = false;
  Tap({0, 0});
  EXPECT_EQ(target->clicks, 0);
  button->interactable = true;
  // The button's own flag is on again, so now only the group stands in the way of the click.
  button->node()->AddComponent<engine::CanvasGroup>()->interactable = false;
  Tap({0, 0});
  EXPECT_EQ(target->clicks, 0);
  // Switched back on so that the release point is the only reason left for the missing click
  // below.
  button->node()->GetComponent<engine::CanvasGroup>()->interactable = true;
  // Pressed on the button, released outside it: no click.
  input->Touch(Screen({0, 0}));
  // Well outside the button, whose upper-right corner is at (100, 50).
  input->Move(Screen({300, 250}));
  input->Release();
  world.RunFrames(4);
  EXPECT_EQ(target->clicks, 0);
}

TEST_F(Events, APressTintsTheButtonUntilItIsReleased) {
  auto* image = button->node()->GetComponent<engine::Image>();
  input->Touch(Screen({0, 0}));
  world.RunFrames(2);
  // The tint is kept in crossFadeColor, apart from the image's own color field.
  EXPECT_EQ(image->crossFadeColor, button->colors.pressedColor);
  input->Release();
  world.RunFrames(2);
  EXPECT_EQ(image->crossFadeColor, button->colors.normalColor);
  button->interactable = false;
  // interactable is a plain field, so the button picks up the change in its next frame.
  world.RunFrames(1);
  EXPECT_EQ(image->crossFadeColor, button->colors.disabledColor);
}

TEST_F(Events, AnAnimatedButtonFiresItsAnimatorsTriggersForItsStates) {
  button->transition = engine::Transition::Animation;
  auto* animator = button->node()->AddComponent<engine::Animator>();
  engine::AnimatorState normal, pressed;
  normal.name = "Normal";
  // The trigger has the same name as the state it leads to, and each of the two states has only
  // the way to the other.
  normal.transitions = {{"Pressed", "Pressed", -1}};
  pressed.name = "Pressed";
  pressed.transitions = {{"Normal", "Normal", -1}};
  animator->states = {normal, pressed};
  // The states are filled in after the component was added, so the animator is bound again before
  // any input arrives.
  animator->Rebind();
  input->Touch(Screen({0, 0}));
  world.RunFrames(2);
  EXPECT_EQ(animator->currentStateName(), "Pressed");
  input->Release();
  world.RunFrames(2);
  EXPECT_EQ(animator->currentStateName(), "Normal");
  // Animating the states changes only how the button looks; the bound operation is still called.
  EXPECT_EQ(target->clicks, 1);
}

TEST_F(Events, DragsStartPastTheThresholdAndTakeThePressAway) {
  auto* drag = button->node()->AddComponent<Draggable>();
  input->Touch(Screen({0, 0}));
  input->Drag({Screen({0, 0}), Screen({5, 0})}, 1);  // under the 10 px threshold
  world.RunFrames(3);
  EXPECT_TRUE(drag->events.empty());
  // Moves on by (40, 30), 50 px in all, over four steps, which is well past the threshold.
  input->Drag({Screen({5, 0}), Screen({45, 30})}, 4);
  input->Release();
  world.RunFrames(6);
  // Expects at least a begin, one drag and an end; the fatal check also keeps front() and back()
  // from being used on an empty list.
  ASSERT_GE(drag->events.size(), 3u);
  EXPECT_EQ(drag->events.front(), "begin");
  EXPECT_EQ(drag->events.back(), "end");
  EXPECT_NEAR(drag->moved.x, 40, 1e-3f);  // from the drag's start: the first 5 px went before
  EXPECT_NEAR(drag->moved.y, 30, 1e-3f);
  // The press stayed with the button, which dragged itself: released over it, it clicks.
  EXPECT_EQ(target->clicks, 1);
}

TEST_F(Events, ThePointerOverAnElementIsReported) {
  input->Touch(Screen({20, 20}));
  world.RunFrames(1);
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
  // Without a finger id the question still covers the touch that is down.
  EXPECT_TRUE(events->IsPointerOverGameObject());
  input->Move(Screen({300, 250}));
  world.RunFrames(1);
  EXPECT_FALSE(events->IsPointerOverGameObject(0));
  EXPECT_FALSE(events->IsPointerOverGameObject());
  EXPECT_FALSE(events->IsPointerOverGameObject(3));  // no such finger
}

TEST_F(Events, TouchesOnTheInterfaceAreClaimedBeforeTheGesturesSeeThem) {
  // Finger 0 lands on the button and finger 1 beside it, so only the first should be claimed.
  input->Touch(Screen({0, 0}), 0);
  input->Touch(Screen({300, 250}), 1);
  world.RunFrames(1);
  auto* gestures = engine::GestureSystem::Find();
  ASSERT_NE(gestures, nullptr);
  const auto touches = gestures->activeTouches();
  ASSERT_EQ(touches.size(), 2u);
  for (const auto& t : touches) {
    SCOPED_TRACE("finger " + std::to_string(t.id));
    // A claimed touch stays in the list and is only marked, so both fingers are counted above and
    // told apart here by position.
    EXPECT_EQ(t.claimed, t.position == Screen({0, 0}));
  }
  // Without an event system the interface claims nothing.
  events->SetEnabled(false);
  // The same spot finger 0 was claimed at, so the disabled event system is what makes the
  // difference.
  input->Touch(Screen({0, 0}), 2);
  world.RunFrames(1);
  for (const auto& t : gestures->activeTouches()) {
    // The list can still hold the earlier fingers, so only the new one is looked at.
    if (t.id == 2) {
      EXPECT_FALSE(t.claimed);
    }
  }
}

TEST_F(Events, SlidersKeepTheirValueInRangeAndShowIt) {
  engine::RectTransform* bar = Element("Progress", {400, 20}, {0, -200});
  auto* slider = bar->node()->AddComponent<engine::Slider>();
  // With a size of zero the fill's extent comes from its anchors alone, which the slider moves.
  engine::RectTransform* fill = Element("Fill", {0, 0}, {0, 0}, bar->node());
  slider->fillRect = fill;
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  // wholeNumbers rounds 3.4 to 3, and that rounded value is what listeners hear.
  slider->SetValue(3.4f);
  slider->SetValue(3.2f);  // still 3: no change, nothing heard
  // Clamped to maxValue, so 10 is heard instead of 42.
  slider->SetValue(42);
  EXPECT_EQ(heard, (std::vector<float>{3, 10}));
  slider->SetValueWithoutNotify(5);
  EXPECT_EQ(heard.size(), 2u);
  // 5 out of 0 to 10 is half, so the fill ends at anchor 0.5 and is 0.5 * 400 = 200 wide. The
  // silent setter moves the fill as well.
  EXPECT_EQ(fill->anchorMax.x, 0.5f);
  EXPECT_EQ(fill->rect().width, 200);
}

}  // namespace
