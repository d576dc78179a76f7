/*
 * Drives two button components directly, without input events. The gesture tests build a debugger
 * screen and a hidden button, call its tap handler at chosen game times and check whether the
 * screen opens, then check where the tap count and window come from. The click test builds an
 * audio manager over a resource folder of its own and checks the log line and the clip played.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/audio_manager.h"
#include "platform/assets/content_folder.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_mixer.h"
#include "platform/ui/animator.h"
#include "screens/button_click.h"
#include "screens/button_debug_mode.h"
#include "screens/screens_fixture.h"
#include "support/tone_file.h"

namespace {

class DebugGesture : public ScreensFixture {
 protected:
  void SetUp() override {
    AddScreen("KWB Debugger");
    Build();
    button = engine::Node::Create("Hidden")->AddComponent<ButtonDebugMode>();
    // Set after AddComponent, which has already filled both from the settings file, so the cases
    // below hold whatever that file says.
    button->gestureCount = 5;
    button->gestureWindow = 3;
  }
  // The content root outlives the fixture, and the settings test points it at its own folder.
  void TearDown() override { engine::ContentFolder::SetRoot({}); }

  ButtonDebugMode* button = nullptr;
};

TEST_F(DebugGesture, OpensOnlyForEnoughTapsInsideTheWindow) {
  struct Case {
    const char* name;
    std::vector<double> taps;  // game seconds
    bool opens;
    int left;  // numTouches after the taps
  };
  // The window runs from a burst's first tap: 3.98 - 1 = 2.98 s is inside 3 s, 4.1 - 1 = 3.1 s is
  // not. In the last case the tap at 4.5 only clears the count, so the five from 5 to 5.4 open the
  // screen and leave 0.
  const std::vector<Case> cases = {
      {"FiveQuick", {1, 1.2, 1.4, 1.6, 1.8}, true, 0},
      {"FourQuick", {1, 1.2, 1.4, 1.6}, false, 4},
      {"FifthJustInside", {1, 1.5, 2, 2.5, 3.98}, true, 0},
      // A tap after the window drops the count to 0 without starting a burst.
      {"FifthTooLate", {1, 1.5, 2, 2.5, 4.1}, false, 0},
      {"SlowerThanTheWindow", {1, 2, 3, 4.2, 5.2, 6.2, 7.4, 8.4}, false, 0},
      {"LateTapThenAFreshBurst", {1, 4.5, 5, 5.1, 5.2, 5.3, 5.4}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guis->SetActiveGUI("KWB Debugger", false);
    // Otherwise the 4 taps left by FourQuick would make the next case's first tap a fifth.
    button->numTouches = 0;
    const double start = world.engine().time().time;
    std::vector<double> shifted;
    for (double t : c.taps) shifted.push_back(t + start);
    double now = start;
    for (double t : shifted) {
      world.RunFor(t - now);
      // Reading the clock again keeps a wait that ends off its mark from shifting the later taps.
      now = world.engine().time().time;
      button->Touch();
    }
    EXPECT_EQ(guis->isActiveGUI("KWB Debugger"), c.opens);
    EXPECT_EQ(button->numTouches, c.left);
  }
}

TEST_F(DebugGesture, CountAndWindowComeFromTheSettingsFile) {
  // The repository's settings carry both.
  std::ifstream in(engine::ContentFolder::Root() / "settings.json");
  const nlohmann::json settings = nlohmann::json::parse(in);
  auto* fresh = engine::Node::Create("Hidden2")->AddComponent<ButtonDebugMode>();
  EXPECT_EQ(fresh->gestureCount, settings.at("debugGestureTaps").get<int>());
  EXPECT_FLOAT_EQ(fresh->gestureWindow, settings.at("debugGestureWindow").get<float>());
  // Another content folder, other numbers.
  const auto folder = world.dataDir() / "content";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // component reads it.
  std::ofstream(folder / "settings.json")
      << R"({"debugGestureTaps": 3, "debugGestureWindow": 1.5})";
  engine::ContentFolder::SetRoot(folder);
  auto* other = engine::Node::Create("Hidden3")->AddComponent<ButtonDebugMode>();
  EXPECT_EQ(other->gestureCount, 3);
  EXPECT_FLOAT_EQ(other->gestureWindow, 1.5f);
}

TEST(ButtonClicks, LogTheButtonsNameAndPlayTheClick) {
  test::TestWorld world;
  world.NewScene();
  const auto root = world.dataDir() / "resources";
  std::string error;
  ASSERT_TRUE(test::WriteTone(root / "click.wav", {.seconds = 0.1, .hz = 900}, &error)) << error;
  std::filesystem::create_directories(root / "audio");
  std::filesystem::copy_file(test::TestWorld::SourceDir() / "resources/audio/main.mixer",
                             root / "audio/main.mixer");
  engine::Resources::SetRoot(root);
  engine::Node* an = engine::Node::Create("AudioManager");
  // Inactive until the mixer is assigned, so activation finds it in place.
  an->SetActive(false);
  auto* audio = an->AddComponent<AudioManager>();
  audio->mixer = engine::Resources::Load<engine::AudioMixer>("audio/main");
  an->SetActive(true);
  audio->LoadClips("");

  engine::Node* button = engine::Node::Create("ButtonShare");
  engine::Node* graphic = engine::Node::Create("Graphic", button);
  auto* animator = graphic->AddComponent<engine::Animator>();
  auto* hook = graphic->AddComponent<ButtonClick>();
  // Called by hand in place of a state change. The hook sits on the child, yet the log must name
  // the parent, ButtonShare.
  hook->OnStateEnter(*animator, {"Pressed"});
  world.RunFrames(2);
  EXPECT_TRUE(world.HasLog("Button Click ButtonShare"));
  EXPECT_EQ(world.playedClips().Count("click"), 1);
  engine::Resources::UnloadAll();
  engine::Resources::SetRoot({});
}

}  // namespace
