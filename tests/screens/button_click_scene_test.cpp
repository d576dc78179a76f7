// The click of the interface's buttons in the real game scene (data/scenes/game.json): every
// button presses through the shared button animation, whose press state logs the press and
// plays "click" once; a button that cannot be pressed stays silent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/render/screen.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "screens/button_click.h"
#include "screens/game_scene_file.h"
#include "screens/guis.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

constexpr const char* kLayout = "animations/button.json";

// The game scene as it starts with no language chosen: the chooser is up and nothing else.
class InterfaceButtonClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!resources_.available())
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    input = &engine::InputSystem::UseScripted();
    ASSERT_NO_FATAL_FAILURE(test::LoadGameSceneFile(world, "game.json", 1024, 768));
    world.RunFrames(1);
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
  }
  void TearDown() override { engine::Screen::Reset(); }

  engine::Node* At(const std::string& path) const {
    engine::Scene* scene = guis->node()->scene();
    return scene ? scene->FindPath("/Canvas/GUIs/" + path) : nullptr;
  }
  // Only these screens up, laid out, and nothing heard yet.
  void Show(const std::vector<std::string>& screens) {
    guis->TurnOffAll();
    for (const std::string& s : screens) guis->SetActiveGUI(s, true);
    world.RunFrames(2);
    world.ClearLogs();
    world.playedClips().Clear();
  }
  // The middle of an interface element, in screen pixels (the canvas is a screen overlay).
  static engine::Vector2 Middle(engine::Node* n) {
    const auto corners = n->GetComponent<engine::RectTransform>()->GetWorldCorners();
    engine::Vector2 sum{0, 0};
    for (const auto& c : corners) sum += engine::Vector2(c.x, c.y);
    return sum / 4.0f;
  }
  int Clicks() const { return world.CountLogs("Button Click "); }

  test::GeneratedResources resources_;
  test::TestWorld world;
  engine::ScriptedInput* input = nullptr;
  GUIs* guis = nullptr;
};

TEST_F(InterfaceButtonClicks, ATapOnAMenuButtonClicksOnceAndDoesWhatItSays) {
  Show({"Menu"});
  engine::Node* button = At("Menu/Options");
  ASSERT_NE(button, nullptr);
  input->Touch(Middle(button));
  world.RunFrames(1);
  input->Release();
  world.RunFor(0.3);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(world.HasLog("Button Click Menu"));
  EXPECT_EQ(world.playedClips().Count("click"), 1);
  const engine::ClipStarted* click = world.playedClips().Last("click");
  ASSERT_NE(click, nullptr);
  EXPECT_FALSE(click->loop);
  EXPECT_FLOAT_EQ(click->volume, 1);
  EXPECT_FLOAT_EQ(click->pitch, 1);
  // The tap reached its operation, which put the options in the menu's place.
  EXPECT_TRUE(guis->isActiveGUI("Options"));
  EXPECT_FALSE(guis->isActiveGUI("Menu"));
  // The menu shown again has its button at rest and whole, however far its press got.
  Show({"Menu"});
  EXPECT_EQ(button->GetComponent<engine::Animator>()->currentStateName(), "Normal");
  EXPECT_EQ(button->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(button->GetComponent<engine::Image>()->crossFadeColor, engine::Color::White());
}

struct Silent {
  const char* name;
  std::function<void(engine::Node* button, engine::Node* screen)> block;
};

TEST_F(InterfaceButtonClicks, AButtonThatCannotBePressedIsSilent) {
  const std::vector<Silent> cases = {
      {"ButtonNotInteractable",
       [](engine::Node* b, engine::Node*) {
         b->GetComponent<engine::Button>()->interactable = false;
       }},
      {"ScreenNotInteractable",
       [](engine::Node*, engine::Node* s) {
         s->GetComponent<engine::CanvasGroup>()->interactable = false;
       }},
  };
  for (const Silent& c : cases) {
    SCOPED_TRACE(c.name);
    Show({"Menu"});
    engine::Node* button = At("Menu/Options");
    ASSERT_NE(button, nullptr);
    c.block(button, At("Menu"));
    world.RunFrames(1);
    input->Touch(Middle(button));
    world.RunFrames(1);
    input->Release();
    world.RunFor(0.3);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(world.playedClips().Count("click"), 0);
    EXPECT_TRUE(guis->isActiveGUI("Menu"));
    EXPECT_EQ(button->GetComponent<engine::Animator>()->currentStateName(), "Disabled");
    button->GetComponent<engine::Button>()->interactable = true;
    At("Menu")->GetComponent<engine::CanvasGroup>()->interactable = true;
  }
}

// A button of a screen, pressed and let go off it (the press only, no operation).
struct Press {
  std::vector<std::string> screens;
  const char* button;  // below /Canvas/GUIs
  const char* logged;  // the name the press logs: the button's parent
};

TEST_F(InterfaceButtonClicks, EveryScreensButtonsClickOnThePress) {
  const std::vector<Press> cases = {
      {{"Options"}, "Options/ButtonMusic", "Options"},
      {{"Options"}, "Options/Language", "Options"},
      {{"Options"}, "Options/Close", "Options"},
      {{"Logo"}, "Logo/ButtonMenu", "Logo"},
      {{"Menu"}, "Menu/BackToMenu", "Menu"},
      {{"Menu"}, "Menu/Share", "Menu"},
      {{"About"}, "About/Close", "About"},
      {{"Restart Popup"}, "Restart Popup/Yes", "Restart Popup"},
      {{"Language"}, "Language/Languages/PL/Button", "PL"},
      {{"No Internet"}, "No Internet/OK", "No Internet"},
      {{"MyAd"}, "MyAd/Karta/ButtonDownload", "Karta"},
      {{"ParentalGate"}, "ParentalGate/Karta/Close", "Karta"},
      {{"KWB Debugger"}, "KWB Debugger/Console/ButtonButtons", "Console"},
  };
  for (const Press& c : cases) {
    SCOPED_TRACE(c.button);
    Show(c.screens);
    engine::Node* button = At(c.button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    input->Touch(Middle(button));
    world.RunFrames(1);
    input->Cancel();
    world.RunFor(0.3);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(world.HasLog(std::string("Button Click ") + c.logged));
    EXPECT_EQ(world.playedClips().Count("click"), 1);
    for (const std::string& s : c.screens) EXPECT_TRUE(guis->isActiveGUI(s)) << s;
  }
}

TEST_F(InterfaceButtonClicks, EveryButtonOfTheInterfaceUsesTheSharedPress) {
  // Every button but the invisible corner of the debug gesture, shown or not.
  std::vector<engine::Node*> buttons;
  std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
    if (n->GetComponent<engine::Button>() && n->name != "DebugModeButton") buttons.push_back(n);
    for (const auto& ch : n->children()) walk(ch.get());
  };
  walk(guis->node());
  EXPECT_GT(buttons.size(), 30u);
  for (engine::Node* n : buttons) {
    SCOPED_TRACE(n->Path());
    EXPECT_EQ(n->GetComponent<engine::Button>()->transition, engine::Transition::Animation);
    auto* animator = n->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->layout, kLayout);
    ASSERT_TRUE(animator->LoadLayout());
    const engine::AnimatorState* pressed = nullptr;
    for (const auto& s : animator->states)
      if (s.name == "Pressed") pressed = &s;
    ASSERT_NE(pressed, nullptr);
    ASSERT_EQ(pressed->behaviours.size(), 1u);
    EXPECT_EQ(pressed->behaviours[0].get(), n->GetComponent<ButtonClick>());
    EXPECT_EQ(n->GetComponents<ButtonClick>().size(), 1u);
  }
  for (const test::CapturedLog& log : world.logs())
    EXPECT_EQ(log.message.find("Animator "), std::string::npos) << log.message;
}

}  // namespace
