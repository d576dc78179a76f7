// The stage menu inside the whole game scene (data/scenes/game.json): the controller's
// rig, camera and star burst are the menu file's, and a child's swipe and tap work there.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "board/gwiazdki.h"
#include "board/kostka_menu.h"
#include "board/plansza.h"
#include "board/touch_controller.h"
#include "board/tutorial_controller.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "screens/guis.h"
#include "support/test_world.h"
#include "support/touch_script.h"

using engine::Vector2;

namespace {

// The game scene with no language chosen, so start-up stops before the menu; the test then
// puts the game where StartGame leaves it: the menu shown, its camera on, stage 1 unlocked.
struct MenuInGameSceneTest : ::testing::Test {
  test::TestWorld world;
  Tessaro* t = nullptr;
  struct BackToDefault {
    ~BackToDefault() { engine::Resources::SetRoot({}); }
  } backToDefault;

  void SetUp() override {
    const char* content = std::getenv("TESSARO_CONTENT_DIR");
    const std::filesystem::path resources =
        content ? std::filesystem::path(content) / "resources" : std::filesystem::path();
    if (resources.empty() || !std::filesystem::is_directory(resources))
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    engine::Resources::SetRoot(resources);
    engine::Screen::Reset();
    RegisterGameTypes();
    Prefs::DeleteAll();
    const std::string path = (test::TestWorld::SourceDir() / "data/scenes/game.json").string();
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(path, &error)) << error;
    world.RunFrames(2);
    t = Tessaro::instance();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->cameraMenu && t->touchController && t->menu && t->gwiazdki);
    ASSERT_FALSE(t->etapy.empty());
    if (t->cameraPlansza) t->cameraPlansza->SetEnabled(false);
    if (t->plansza) t->plansza->node()->SetActive(false);
    t->cameraMenu->SetEnabled(true);
    t->menu->SetActive(true);
    t->etapy[0]->Aktywuj();
    t->gdzieJestesmy = GdzieJestesmy::MenuKostki;
    // No language is stored, so start-up left the full-screen language chooser up.
    GUIs::instance()->SetActiveGUI("Language", false);
    world.RunFrames(1);
  }

  Vector2 ScreenOf(const engine::Node* n) const {
    return Vector2(t->cameraMenu->WorldToScreenPoint(n->position()));
  }
};

TEST_F(MenuInGameSceneTest, TappingTheFirstStagesCubeBurstsStarsAndOpensIt) {
  KostkaMenu* first = t->etapy[0]->kostkaMenu.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(t->etapy[0]->sphereAktywny->activeSelf());
  test::TouchScript touch(world);
  touch.Tap(ScreenOf(first->node()));
  EXPECT_TRUE(t->taskNowyEtap.Running());
  EXPECT_EQ(t->gwiazdki->ps->emission.rateOverTime.constant(), 100);
  EXPECT_EQ(t->gwiazdki->node()->position(), first->node()->position());
  // The menu tutorial is entry 1 of the list, and the tap has taught it.
  TutorialController* tc = TutorialController::instance();
  ASSERT_NE(tc, nullptr);
  ASSERT_GT(tc->tutorials.size(), 1u);
  EXPECT_EQ(tc->tutorials[1]->node()->name, "TutorialKostkaMenu");
  EXPECT_TRUE(tc->tutorials[1]->passed);
}

TEST_F(MenuInGameSceneTest, ALockedStagesCubeOnlySounds) {
  KostkaMenu* second = t->etapy[1]->kostkaMenu.get();
  ASSERT_NE(second, nullptr);
  ASSERT_FALSE(t->etapy[1]->aktywny);
  const Vector2 at = ScreenOf(second->node());
  ASSERT_GT(at.x, 0);
  ASSERT_LT(at.x, static_cast<float>(engine::Screen::width()));
  test::TouchScript touch(world);
  touch.Tap(at);
  world.RunFrames(1);
  EXPECT_FALSE(t->taskNowyEtap);
  EXPECT_EQ(world.playedClips().Count("kostka_menu"), 1);
}

TEST_F(MenuInGameSceneTest, SwipingLeftScrollsTheMenuToTheLaterStagesAndNoFurther) {
  engine::Node* rig = t->touchController.get();
  const float start = rig->position().x;
  test::TouchScript touch(world);
  for (int i = 0; i < 15; ++i) {
    touch.Touch({1200, 360});
    touch.Drag({{1200, 360}, {100, 360}}, 6);
    touch.Release();
  }
  world.RunFor(12);
  EXPECT_GT(rig->position().x, start);
  EXPECT_NEAR(rig->position().x, TouchController::kMaxX, 1e-3f);
  // The last stage's cube is in view there.
  KostkaMenu* last = t->etapy.back()->kostkaMenu.get();
  const auto p = t->cameraMenu->WorldToViewportPoint(last->node()->position());
  EXPECT_GT(p.x, 0);
  EXPECT_LT(p.x, 1);
  EXPECT_GT(p.z, 0);
}

}  // namespace
