// The screens as the content builds them: data/scenes/screens.json loaded through the
// scene loader with every game type registered, then driven the way the game drives them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/assets/resources.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "screens/gui_logo.h"
#include "screens/gui_options.h"
#include "screens/gui_plansza.h"
#include "screens/gui_score.h"
#include "screens/guis.h"
#include "screens/transition.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

// Where the score panel rests when hidden and when shown (anchoredPosition.y, pixels).
constexpr float kScoreHiddenY = 200;
constexpr float kScoreShownY = -20;

class ScreensScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The options screen shows the sound switches' pictures, which the content build makes.
    if (!resources_.available())
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    RegisterGameTypes();
    Prefs::DeleteAll();
    const std::string path = (test::TestWorld::SourceDir() / "data/scenes/screens.json").string();
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(path, &error)) << error;
    EXPECT_EQ(error, "");
    for (const test::CapturedLog& log : world.logs()) {
      EXPECT_NE(log.type, engine::LogType::Error) << log.message;
      EXPECT_NE(log.type, engine::LogType::Exception) << log.message;
    }
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
  }

  engine::Node* Screen(const char* name) const { return guis->Get(name); }

  test::TestWorld world;
  GUIs* guis = nullptr;

 private:
  test::GeneratedResources resources_;
};

TEST_F(ScreensScene, RegistersEveryScreenHiddenInOrder) {
  // The order of the screen nodes: Back closes the last active screen of this list first
  // (passing over the overlays that stay on), so a screen shown over another one comes
  // after it: the gate after the advert, the chooser after the options.
  const std::vector<std::string> names = {
      "Vignette", "Score",        "Options", "Logo",        "About",       "Restart Popup",
      "Menu",     "Black",        "Game",    "Language",    "No Internet", "Tutorial1",
      "MyAd",     "ParentalGate", "Share",   "KWB Debugger"};
  ASSERT_EQ(guis->guis.size(), names.size());
  ASSERT_EQ(guis->hashNames.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    engine::Node* n = Screen(names[i].c_str());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(guis->guis[i]->node(), n);
    EXPECT_EQ(guis->hashNames[i], GUIs::Hash(names[i]));
    EXPECT_FALSE(guis->isActiveGUI(names[i]));
    // Each screen found its own canvas group, so fades have something to move.
    ASSERT_NE(guis->guis[i]->uiPanel.get(), nullptr);
    EXPECT_EQ(guis->guis[i]->uiPanel.get(), n->GetComponent<engine::CanvasGroup>());
  }
}

TEST_F(ScreensScene, EachScreenShowsAndHidesByName) {
  for (const char* name : {"Score", "Options", "Logo", "About", "Restart Popup", "Menu"}) {
    SCOPED_TRACE(name);
    GUIplansza* shown = guis->SetActiveGUI(name, true);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(guis->isActiveGUI(name));
    EXPECT_FLOAT_EQ(shown->uiPanel->alpha, 1);
    guis->SetActiveGUI(name, false);
    EXPECT_FALSE(guis->isActiveGUI(name));
  }
  for (const test::CapturedLog& log : world.logs())
    EXPECT_NE(log.type, engine::LogType::Error) << log.message;
}

TEST_F(ScreensScene, OptionsFadesInAndOut) {
  GUIplansza* options = guis->SetActiveGUI("Options", true, Transition::Fade, 1);
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(guis->isActiveGUI("Options"));
  engine::CanvasGroup* panel = options->uiPanel.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_LT(panel->alpha, 0.1f);

  world.RunFor(0.5);
  EXPECT_GT(panel->alpha, 0.2f);
  EXPECT_LT(panel->alpha, 0.8f);
  world.RunFor(0.7);
  EXPECT_FLOAT_EQ(panel->alpha, 1);

  guis->SetActiveGUI("Options", false, Transition::Fade, 1);
  world.RunFor(0.5);
  EXPECT_GT(panel->alpha, 0.2f);
  EXPECT_LT(panel->alpha, 0.8f);
  world.RunFor(0.7);
  // The screen is switched off when the fade's time is up, which may be one frame (0.02 s)
  // before the tween's last step lands.
  EXPECT_NEAR(panel->alpha, 0, 0.05f);
  EXPECT_FALSE(guis->isActiveGUI("Options"));
}

TEST_F(ScreensScene, ScorePanelSlidesInAndOutThroughItsAnimator) {
  auto* score = static_cast<GUI_Score*>(guis->SetActiveGUI("Score", true));
  ASSERT_NE(score, nullptr);
  world.RunFrames(1);  // Start finds the animator
  ASSERT_NE(score->animator.get(), nullptr);
  engine::Animator* animator = score->animator.get();
  auto* rect = score->node()->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, kScoreHiddenY);

  score->ShowScore();
  world.RunFrames(1);
  EXPECT_EQ(animator->currentStateName(), "Show");
  world.RunFor(0.25);
  EXPECT_LT(rect->anchoredPosition().y, kScoreHiddenY);
  EXPECT_GT(rect->anchoredPosition().y, kScoreShownY);
  world.RunFor(0.4);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, kScoreShownY);
  EXPECT_EQ(animator->currentStateName(), "Show") << "the panel stays in until told";

  score->HideScore();
  world.RunFrames(1);
  EXPECT_EQ(animator->currentStateName(), "Hide");
  EXPECT_FALSE(animator->IsTriggerSet("show"));
  world.RunFor(0.7);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, kScoreHiddenY);
}

TEST_F(ScreensScene, MusicButtonTogglesTheStoredSwitch) {
  guis->SetActiveGUI("Options", true);
  engine::Node* node = Screen("Options")->Find("ButtonMusic");
  ASSERT_NE(node, nullptr);
  auto* button = node->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsInteractable());
  auto* options = Screen("Options")->GetComponent<GUI_Options>();
  ASSERT_NE(options, nullptr);

  EXPECT_FALSE(Prefs::GetBool(Prefs::MusicMuted));
  button->Press();
  EXPECT_TRUE(Prefs::GetBool(Prefs::MusicMuted));
  EXPECT_EQ(options->textMusic->text, "Sound off");
  // The logo's indicator, wired in the same file, shows the muted state.
  EXPECT_TRUE(options->guiLogo->buttonMusic->activeSelf());
  button->Press();
  EXPECT_FALSE(Prefs::GetBool(Prefs::MusicMuted));
  EXPECT_EQ(options->textMusic->text, "Sound on");
  EXPECT_FALSE(Prefs::GetBool(Prefs::VoiceOverMuted)) << "the voice switch is its own";
}

TEST_F(ScreensScene, RestartButtonOpensTheRestartPopupByItsName) {
  guis->SetActiveGUI("Options", true);
  engine::Node* node = Screen("Options")->Find("ButtonRestart");
  ASSERT_NE(node, nullptr);
  auto* button = node->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(guis->isActiveGUI("Restart Popup"));
  button->Press();
  EXPECT_TRUE(guis->isActiveGUI("Restart Popup"));
  EXPECT_FALSE(world.HasLog("Nie znaleziono gui o nazwie"));
}

}  // namespace
