// The stage menu inside the whole game scene (data/scenes/game.json): the controller's
// rig, camera and star burst are the menu file's, and a child's swipe and tap work there.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "board/gwiazdki.h"
#include "board/kostka_menu.h"
#include "board/plansza.h"
#include "board/touch_controller.h"
#include "board/tutorial_controller.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/input/key_code.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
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
  // The struct is declared after `world`, so it is destroyed first: the resource root goes back to
  // its default while the world and its scene still exist.
  struct BackToDefault {
    ~BackToDefault() { engine::Resources::SetRoot({}); }
  } backToDefault;

  void SetUp() override {
    const char* content = std::getenv("TESSARO_CONTENT_DIR");
    // With the variable unset, `resources` is an empty path, and the check below skips the test
    // instead of looking for a relative folder.
    const std::filesystem::path resources =
        content ? std::filesystem::path(content) / "resources" : std::filesystem::path();
    if (resources.empty() || !std::filesystem::is_directory(resources))
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    engine::Resources::SetRoot(resources);
    engine::Screen::Reset();
    RegisterGameTypes();
    // This must come before the scene loads: a language left in the preferences by an earlier test
    // would take start-up past the language chooser, where these tests need it to stop.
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

  // The projection uses the camera as it stands at the call, so a point taken before the rig moves
  // no longer matches its cube. Take it afresh just before the tap. The conversion to `Vector2`
  // drops the depth.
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
  // The tap alone has to start the routine: no further frames are run here before the task, the
  // stars and the tutorial are checked.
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
  // A cube outside the view would also start no stage, so its x is first shown to lie within the
  // screen. The single sound counted at the end shows that the tap reached the cube.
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
  // Each swipe goes 1100 pixels to the left, from x 1200 to x 100, and lifts the finger before the
  // next one. Fifteen of them make 16500 pixels, and the rig must still end at `kMaxX`, not beyond
  // it.
  for (int i = 0; i < 15; ++i) {
    touch.Touch({1200, 360});
    touch.Drag({{1200, 360}, {100, 360}}, 6);
    touch.Release();
  }
  // The rig may still be moving after the last release, so it gets time to settle before its
  // position is compared to within a thousandth.
  world.RunFor(12);
  EXPECT_GT(rig->position().x, start);
  EXPECT_NEAR(rig->position().x, TouchController::kMaxX, 1e-3f);
  // The last stage's cube is in view there.
  KostkaMenu* last = t->etapy.back()->kostkaMenu.get();
  // Viewport coordinates run from 0 to 1 across the picture. The z check is needed too, because a
  // point behind the camera can also project between 0 and 1.
  const auto p = t->cameraMenu->WorldToViewportPoint(last->node()->position());
  EXPECT_GT(p.x, 0);
  EXPECT_LT(p.x, 1);
  EXPECT_GT(p.z, 0);
}

}  // namespace

namespace {

// Counts over all the events the world has recorded so far, not just those since the last call.
int Sent(const test::TestWorld& world, const std::string& name) {
  int n = 0;
  for (const auto& e : world.analyticsEvents())
    if (e.name == name) ++n;
  return n;
}

// Every word of the stage solved, as a saved game or play leaves it.
void SolveAll(Etap& e) {
  // Only the flags are set, so no solving routine or scoring runs. Empty slots in the list are
  // passed over.
  for (auto& w : e.panelEtap->words)
    if (w) w->ulozone = true;
}

TEST_F(MenuInGameSceneTest, LockedStagesLookLockedAndATapShakesOneBack) {
  KostkaMenu* first = t->etapy[0]->kostkaMenu.get();
  KostkaMenu* second = t->etapy[1]->kostkaMenu.get();
  world.RunFrames(2);
  // The red channel of the cube's first shared material stands for its brightness: above 0.9 is
  // full colour, below 0.5 is darkened.
  auto shade = [](KostkaMenu* k) { return k->mr->sharedMaterials()[0]->color(); };
  EXPECT_FALSE(first->LooksLocked());
  EXPECT_TRUE(second->LooksLocked());
  EXPECT_GT(shade(first).r, 0.9f);
  EXPECT_LT(shade(second).r, 0.5f) << "a locked stage's cube in full colour";

  const engine::Vector3 home = second->node()->position();
  float furthest = 0;
  test::TouchScript touch(world);
  touch.Tap(ScreenOf(second->node()));
  // The shake ends where it began, so comparing only the final position would show nothing. The
  // greatest distance from `home` is gathered frame by frame, and the last frame must be back at
  // `home`.
  for (int i = 0; i < 40; ++i) {
    world.RunFrames(1);
    furthest = std::max(furthest, glm::distance(second->node()->position(), home));
  }
  EXPECT_GT(furthest, 0.1f) << "the tap on a locked cube did nothing visible";
  EXPECT_LT(glm::distance(second->node()->position(), home), 1e-4f) << "it did not come back";
  EXPECT_EQ(world.playedClips().Count("kostka_menu"), 1);
  EXPECT_FALSE(t->taskNowyEtap);

  // Unlocked, it shows its full colour again (the letter cubes copy that material).
  t->etapy[1]->Aktywuj();
  world.RunFrames(1);
  EXPECT_FALSE(second->LooksLocked());
  EXPECT_GT(shade(second).r, 0.9f);
}

TEST_F(MenuInGameSceneTest, TwoCubesTappedInOneFrameStartOneStage) {
  // Stage 1 is already unlocked by `SetUp`. With stage 2 unlocked as well, either cube could start
  // its stage, so a single start is not owed to a lock.
  t->etapy[1]->Aktywuj();
  KostkaMenu* first = t->etapy[0]->kostkaMenu.get();
  KostkaMenu* second = t->etapy[1]->kostkaMenu.get();
  test::TouchScript touch(world);
  touch.TouchAll({{0, ScreenOf(first->node())}, {1, ScreenOf(second->node())}});
  touch.ReleaseAll({0, 1});
  world.RunFor(3.5);
  EXPECT_EQ(Sent(world, "level_start"), 1);
  ASSERT_TRUE(t->currEtap);
  // The test does not say which of the two cubes wins. It remembers the stage that was entered and
  // later checks that this one is still current.
  const int entered = t->currEtap->etap;

  // Back soon after: the menu is reached and stays the menu, and takes a tap again.
  touch.Key(engine::KeyCode::Escape);
  world.RunFor(6);
  EXPECT_EQ(t->gdzieJestesmy, GdzieJestesmy::MenuKostki);
  // The second wait is for a routine that outlives the return to the menu: it would change the
  // state only now, after the first check had passed.
  world.RunFor(4);
  EXPECT_EQ(t->gdzieJestesmy, GdzieJestesmy::MenuKostki) << "a stopped routine moved the game";
  EXPECT_EQ(t->currEtap->etap, entered);
}

struct RaceCase {
  const char* name;
  int tapped;  // the stage cube tapped between the menu's arrival and the unlock, 0: none
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from `::testing::Test`, so the parameter comes in through
// `WithParamInterface`; `TestWithParam` would bring in a second `Test` base.
class UnlockRace : public MenuInGameSceneTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(UnlockRace, TheFinishedStagesSuccessorUnlocksWhateverIsTappedMeanwhile) {
  const RaceCase& c = GetParam();
  // Indices are one below the stage numbers: `etapy[1]` is stage 2, the finished one, and
  // `etapy[2]` is stage 3, the one that has to unlock.
  Etap* finished = t->etapy[1].get();
  finished->Aktywuj();
  SolveAll(*t->etapy[0]);
  SolveAll(*finished);
  t->currEtap = finished;
  t->gdzieJestesmy = GdzieJestesmy::Gra;
  // Unlocking stage 2 above belongs to the preparation. Its log line must be gone before the count
  // at the end, which expects none for that stage.
  world.ClearLogs();
  t->EtapUkonczony();
  // Stops at the first moment the menu is reached, which opens the gap before the unlock. The
  // assertion after it proves that stage 3 is still locked, so a tap now really falls in between.
  ASSERT_TRUE(world.RunUntil([this] { return t->gdzieJestesmy == GdzieJestesmy::MenuKostki; }, 5));
  ASSERT_FALSE(t->etapy[2]->aktywny) << "unlocked before the menu took taps";
  if (c.tapped) {
    // A swipe has brought the earlier stage into view; the child taps it.
    KostkaMenu* cube = t->etapy[static_cast<std::size_t>(c.tapped - 1)]->kostkaMenu.get();
    // Only x is taken from the cube; the rig keeps its own y and z. A frame then runs before
    // `ScreenOf` projects the cube through the moved view.
    engine::Vector3 p = t->touchController->position();
    p.x = cube->node()->position().x;
    t->touchController->SetPosition(p);
    world.RunFrames(1);
    test::TouchScript touch(world);
    touch.Tap(ScreenOf(cube->node()));
    world.RunFrames(2);
    // The tap has made stage 1 current while stage 2's unlock is pending. An unlock that went by
    // `currEtap` now would activate stage 2 again and leave stage 3 locked, which the checks below
    // tell apart.
    ASSERT_EQ(t->currEtap->etap, c.tapped);
  }
  world.RunFor(6);
  EXPECT_TRUE(t->etapy[2]->aktywny) << "stage 3 stayed locked";
  for (std::size_t i = 3; i < t->etapy.size(); ++i) EXPECT_FALSE(t->etapy[i]->aktywny) << i;
  EXPECT_EQ(world.CountLogs("Aktywuj etap: " + t->etapy[2]->node()->name), 1);
  EXPECT_EQ(world.CountLogs("Aktywuj etap: " + t->etapy[1]->node()->name), 0)
      << "the tapped stage's successor unlocked instead";
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Taps, UnlockRace,
                         ::testing::Values(RaceCase{"NothingTapped", 0},
                                           RaceCase{"AnEarlierStageTapped", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
