// The controller's life: creation, the locations it moves through, the Back key, the
// return to the stage menu, going to the background and coming back, and quitting.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "platform/core/routine.h"
#include "platform/core/task.h"
#include "platform/input/key_code.h"
#include "platform/render/camera.h"
#include "screens/ads_controller.h"
#include "screens/gui_plansza.h"
#include "screens/gui_score.h"
#include "screens/settings_host.h"
#include "support/touch_script.h"

namespace {

using L = GdzieJestesmy;

// A main-bundle load that runs until the test lets it end.
engine::Routine LoadHeldBy(const bool* release) {
  // The routine polls the bool through the pointer, so the test ends it by setting its own
  // variable. A bool that stays false keeps the task running until something stops it from
  // outside.
  co_await engine::WaitUntil{[release] { return *release; }};
}

// Hides every screen but Logo and Score, so that the Back key acts on the location.
void HideAllScreens(GUIs* guis) {
  // The list may hold empty entries, hence the null test before the name is read.
  for (auto& screen : guis->guis)
    if (screen && screen->node()->name != "Logo" && screen->node()->name != "Score")
      screen->node()->SetActive(false);
}

class LifeCycleTest : public ControllerTest {};

TEST_F(LifeCycleTest, CreationStartsInInicjalizacjaAndWithoutALanguageShowsTheChooser) {
  ASSERT_NO_FATAL_FAILURE(Load());
  EXPECT_EQ(tessaro->gdzieJestesmy, L::Inicjalizacja);
  EXPECT_TRUE(world().HasLog("Tessaro Awake()" + std::string(110, '_')));
  EXPECT_TRUE(world().HasLog("Start()"));
  EXPECT_TRUE(world().HasLog("StartGame()"));
  EXPECT_FALSE(ScreenShown("Black"));
  EXPECT_EQ(tessaro->jakosc, 3);
  EXPECT_FLOAT_EQ(tessaro->w, 1);
  EXPECT_FALSE(tessaro->quitWihoutSave);
  EXPECT_FALSE(Prefs::GetBool(Prefs::ChangingLanguage));
  // Read together with the line above: the key exists and holds false, which a missing key could
  // also read as.
  EXPECT_TRUE(Prefs::HasKey(Prefs::ChangingLanguage));
  // Nothing is loaded, nothing saved.
  EXPECT_FALSE(Stage(1)->aktywny);
  // A second of running shows that start-up is really waiting for a language and not just slow: no
  // stage string is written and the location does not move.
  world().RunFor(1);
  EXPECT_FALSE(Prefs::HasKey("PL-1"));
  EXPECT_EQ(tessaro->gdzieJestesmy, L::Inicjalizacja);
}

TEST_F(LifeCycleTest, TheHighMarkFollowsTheScreensAspectRatio) {
  struct Case {
    const char* name;
    int width, height;
    float back;  // world units along the mark's forward axis
  };
  // The distances fit about three units for each unit of aspect ratio away from 16:9. For example,
  // 1024/768 is 1.333, which is 0.444 below 1.778, and 3 x 0.444 gives 1.333 units back; 2400/1080
  // is 2.222, the same amount above.
  const Case cases[] = {{"16:9 stays", 1280, 720, 0},
                        {"4:3 moves back", 1024, 768, -1.3333f},
                        {"wider moves forward", 2400, 1080, 1.3337f}};
  ASSERT_NO_FATAL_FAILURE(Load());
  engine::Node* mark = tessaro->cameraMarkerPlanszaWysoko.get();
  const engine::Vector3 orig = tessaro->cameraMarkerPlanszaWysokoOrygPos;
  EXPECT_NEAR(orig.z, -6, 1e-4f);
  // The mark is not put back between cases. The third case expects its full distance from the
  // original position right after the second has moved the mark back, so each call has to start
  // from the stored position and not from the last one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Screen::SetResolution(c.width, c.height);
    tessaro->SetCameraMarkerWysoko();
    const engine::Vector3 moved = mark->localPosition() - orig;
    // The dot product gives the signed distance along the forward axis. The length on the next
    // line must equal its absolute value, which rules out any sideways shift.
    EXPECT_NEAR(glm::dot(moved, mark->forward()), c.back, 2e-3f);
    EXPECT_NEAR(glm::length(moved), std::abs(c.back), 2e-3f);
  }
}

TEST_F(LifeCycleTest, TheReturnToTheMenuWalksTheLocationsAndSwapsTheCameras) {
  // Every location of a stage goes back through KostkaMenuOdjazd to MenuKostki.
  for (L from : {L::KostkaMenuNajazd, L::GraNajazdNaPlansze, L::Gra, L::Sukces}) {
    SCOPED_TRACE(static_cast<int>(from));
    ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
    tessaro->gdzieJestesmy = from;
    // The location was set by hand, so the board and the cameras are put in their play state by
    // hand too. Without this the checks on the swap below would pass with nothing swapped.
    Node("/Board")->SetActive(true);
    tessaro->cameraPlansza->SetEnabled(true);
    tessaro->cameraMenu->SetEnabled(false);
    tessaro->PowrotDoMenu();
    // Two frames fall inside the initial wait, so the cameras and the board are seen to change
    // before the location does.
    world().RunFrames(2);
    EXPECT_EQ(tessaro->gdzieJestesmy, from);  // the first 0.1 s
    EXPECT_FALSE(tessaro->cameraPlansza->enabled());
    EXPECT_TRUE(tessaro->cameraMenu->enabled());
    EXPECT_FALSE(Node("/Board")->activeSelf());
    EXPECT_TRUE(Node("/Menu")->activeSelf());
    // 280 degrees is the same tilt as -80.
    EXPECT_NEAR(Node("/Board/NullObrotow")->localEulerAngles().x, 280, 1e-3f);
    // This passes the 0.1 s wait. The next step ends just past 2.95 s with the rig still driving,
    // and the last one just past 3.25 s with the menu reached, so the drive has to end between the
    // two.
    world().RunFor(0.15);
    EXPECT_EQ(tessaro->gdzieJestesmy, L::KostkaMenuOdjazd);
    world().RunFor(2.8);
    EXPECT_EQ(tessaro->gdzieJestesmy, L::KostkaMenuOdjazd);
    world().RunFor(0.3);
    EXPECT_EQ(tessaro->gdzieJestesmy, L::MenuKostki);
    EXPECT_NEAR(tessaro->touchController->position().z, -8.3f, 1e-3f);
  }
}

TEST_F(LifeCycleTest, TheReturnDrivesTowardsTheNewlyUnlockedStage) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  tessaro->gdzieJestesmy = L::Gra;
  // The stage passed in sets where the drive ends: the rig's x must match that of the stage's
  // sphereAktywny.
  tessaro->PowrotDoMenu(Stage(4));
  world().RunFor(kReturnToMenu + 0.1);
  EXPECT_NEAR(tessaro->touchController->position().x, Stage(4)->sphereAktywny->position().x, 1e-3f);
}

TEST_F(LifeCycleTest, ControlsReachTheReturnAndTheDebugModeByName) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  tessaro->gdzieJestesmy = L::Gra;
  // The method is looked up by its text name, so renaming it would still compile and show up only
  // as a false result here.
  EXPECT_TRUE(tessaro->CallMethod("TrybDebugowania"));
  EXPECT_TRUE(tessaro->debugMode);
  EXPECT_TRUE(tessaro->CallMethod("PowrotDoMenu"));
  EXPECT_TRUE(tessaro->taskPowrotDoMenu.Running());
  world().RunFor(kReturnToMenu + 0.1);
  EXPECT_EQ(tessaro->gdzieJestesmy, L::MenuKostki);
}

TEST_F(LifeCycleTest, KillTasksStopsThePlayRoutinesButNotTheLoads) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  // Stays false to the end, so none of these tasks can finish by itself, and one that is no longer
  // running was stopped by KillTasks.
  bool never = false;
  tessaro->taskNowyWyraz = engine::Task(LoadHeldBy(&never), true, tessaro);
  tessaro->taskNowyEtap = engine::Task(LoadHeldBy(&never), true, tessaro);
  tessaro->taskSukces = engine::Task(LoadHeldBy(&never), true, tessaro);
  tessaro->taskLoadMainAssetBundles = engine::Task(LoadHeldBy(&never), true, tessaro);
  tessaro->taskReturnFromBackground = engine::Task(LoadHeldBy(&never), true, tessaro);
  world().RunFrames(1);
  tessaro->KillTasks();
  EXPECT_FALSE(tessaro->taskNowyWyraz.Running());
  EXPECT_FALSE(tessaro->taskNowyEtap.Running());
  EXPECT_FALSE(tessaro->taskSukces.Running());
  EXPECT_FALSE(tessaro->taskPowrotDoMenu.Running());  // empty: nothing to stop
  EXPECT_TRUE(tessaro->taskLoadMainAssetBundles.Running());
  EXPECT_TRUE(tessaro->taskReturnFromBackground.Running());
  tessaro->KillTasks();  // stopping stopped tasks does nothing
}

// --- the Back key ---

TEST_F(LifeCycleTest, BackClosesTheTopScreenFirstSkippingLogoAndScore) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  HideAllScreens(guis);
  guis->SetActiveGUI("Logo", true);
  guis->SetActiveGUI("Score", true);
  guis->SetActiveGUI("Options", true);
  guis->SetActiveGUI("Menu", true);
  test::TouchScript keys(world());

  // Two closable screens are open and one press closes just one of them, Menu before Options. The
  // log line is absent because it is written only when no closable screen is left and the location
  // decides.
  keys.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(ScreenShown("Menu"));
  EXPECT_TRUE(ScreenShown("Options"));
  EXPECT_FALSE(world().HasLog("AndroidEscapeButton"));

  keys.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(ScreenShown("Options"));
  EXPECT_FALSE(world().HasLog("AndroidEscapeButton"));

  // Only Logo and Score are left: now the location decides (the menu opens).
  keys.Key(engine::KeyCode::Escape);
  EXPECT_TRUE(world().HasLog("AndroidEscapeButton"));
  EXPECT_TRUE(ScreenShown("Menu"));
  EXPECT_TRUE(ScreenShown("Logo"));
  EXPECT_TRUE(ScreenShown("Score"));
}

TEST_F(LifeCycleTest, TheVignetteLeftOnFromStartUpIsNotClosedByBack) {
  // The vignette is part of the picture: the first press acts on the location.
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  HideAllScreens(guis);
  // HideAllScreens has switched the vignette off as well, so it is put back here.
  guis->SetActiveGUI("Vignette", true);
  tessaro->AndroidEscapeButton();
  EXPECT_TRUE(ScreenShown("Vignette"));
  EXPECT_TRUE(ScreenShown("Menu"));
  EXPECT_TRUE(world().HasLog("AndroidEscapeButton"));
}

TEST_F(LifeCycleTest, BackActsOnTheLocation) {
  struct Case {
    const char* name;
    L where;
    bool menuShown;
    bool returns;  // KillTasks and the return to the menu
    bool tu;
  };
  // Three groups: the two menu locations open the Menu screen, the four stage locations stop play
  // and drive back, and Inicjalizacja logs the press but does nothing else.
  const Case cases[] = {
      {"MenuKostki", L::MenuKostki, true, false, false},
      {"KostkaMenuOdjazd", L::KostkaMenuOdjazd, true, false, false},
      {"KostkaMenuNajazd", L::KostkaMenuNajazd, false, true, false},
      {"GraNajazdNaPlansze", L::GraNajazdNaPlansze, false, true, false},
      {"Gra", L::Gra, false, true, false},
      {"Sukces", L::Sukces, false, true, true},
      {"Inicjalizacja", L::Inicjalizacja, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
    HideAllScreens(guis);
    tessaro->gdzieJestesmy = c.where;
    bool never = false;
    // Stands for a play routine that never ends by itself, so whether it still runs after the
    // press tells whether KillTasks was called.
    tessaro->taskSukces = engine::Task(LoadHeldBy(&never), true, tessaro);
    world().RunFrames(1);
    // Loading logs messages of its own; clearing them leaves only what the press writes.
    world().ClearLogs();

    tessaro->AndroidEscapeButton();
    EXPECT_TRUE(world().HasLog("AndroidEscapeButton"));
    EXPECT_EQ(ScreenShown("Menu"), c.menuShown);
    EXPECT_EQ(tessaro->taskSukces.Running(), !c.returns);
    EXPECT_EQ(tessaro->taskPowrotDoMenu.Running(), c.returns);
    EXPECT_EQ(world().HasLog("tu"), c.tu);
    // A return gets its full time to reach MenuKostki. The other rows get 0.2 s, enough to see
    // that the location stays where it was.
    world().RunFor(c.returns ? kReturnToMenu + 0.1 : 0.2);
    EXPECT_EQ(tessaro->gdzieJestesmy, c.returns ? L::MenuKostki : c.where);
  }
}

// --- background and return ---

TEST_F(LifeCycleTest, GoingToTheBackgroundSavesOnlyOutsideInicjalizacja) {
  struct Case {
    const char* name;
    L where;
    bool videoShowing;
    bool saves;
  };
  // The last two rows share the location Gra and differ only in the video flag, so the flag alone
  // is what holds the save back.
  const Case cases[] = {
      {"during start-up", L::Inicjalizacja, false, false},
      {"at the menu", L::MenuKostki, false, true},
      {"in play", L::Gra, false, true},
      {"while a rewarded video shows", L::Gra, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
    tessaro->gdzieJestesmy = c.where;
    // Set after the load, because each pass builds a new scene with a new controller.
    tessaro->adsController->isRewardedVideoShowing = c.videoShowing;
    world().ClearLogs();
    world().engine().ApplicationPause(true);
    world().RunFrames(2);
    EXPECT_EQ(world().HasLog("Przejscie do backgroundu"), c.saves);
    EXPECT_EQ(world().HasLog("Zapisanie stanu gry:"), c.saves);
    // "1___" is an unlocked first stage with three unsolved words. The last row expects nothing
    // right after a row that saved, so the stored progress has to be emptied by the load at the
    // top of each pass.
    EXPECT_EQ(Prefs::GetString("PL-1").value_or(""), c.saves ? "1___" : "");
  }
}

TEST_F(LifeCycleTest, TheReturnIsIgnoredDuringStartUp) {
  ASSERT_NO_FATAL_FAILURE(Load());
  world().engine().ApplicationPause(false);
  EXPECT_FALSE(tessaro->wracamZBackgroundu);
  EXPECT_FALSE(ScreenShown("Black"));
  // Tests the task itself and not Running(): no return routine was even created.
  EXPECT_FALSE(tessaro->taskReturnFromBackground);
}

// --- quit ---

TEST_F(LifeCycleTest, QuittingSavesUnlessAScreensQuitButtonDidIt) {
  for (bool byButton : {false, true}) {
    SCOPED_TRACE(byButton ? "quit button" : "other quit");
    ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
    // Quit() only sets the flag here; the quit event that follows reads it and leaves out the
    // save.
    if (byButton) guis->Get("Options")->GetComponent<GUIplansza>()->Quit();
    EXPECT_EQ(tessaro->quitWihoutSave, byButton);
    world().engine().ApplicationQuit();
    // Expected in both passes: the handler runs either way, and only the save inside it depends on
    // the flag.
    EXPECT_TRUE(world().HasLog("OnApplicationQuit"));
    EXPECT_EQ(world().HasLog("Zapisanie stanu gry:"), !byButton);
    EXPECT_EQ(Prefs::HasKey("PL-1"), !byButton);
  }
}

// --- the screens' view of the controller ---

TEST_F(LifeCycleTest, TheScreensReachTheControllerUntilItIsDestroyed) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  SettingsHost* host = SettingsHost::Get();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GdzieJestesmy(), L::MenuKostki);
  // The host must read the controller's current value. A copy taken at creation would still answer
  // MenuKostki.
  tessaro->gdzieJestesmy = L::Gra;
  EXPECT_EQ(host->GdzieJestesmy(), L::Gra);
  EXPECT_EQ(host->Platform(), SettingsHost::DevicePlatform::Desktop);
  EXPECT_FALSE(host->AppVersion().empty());
  EXPECT_NE(host->DeviceReport().find("\n[os version]"), std::string::npos);
  EXPECT_GE(host->CurrentYear(), 2024);
  EXPECT_FALSE(host->TutorialsExist());  // this scene has no tutorials

  GUI_Score* score = tessaro->guiScore.get();
  ASSERT_NE(score->counts, nullptr);
  // The score display reads and writes the controller's own fields through counts, so a change on
  // either side shows at once on the other.
  tessaro->score = 40;
  tessaro->wyraz = "KOT";
  EXPECT_EQ(score->counts->Score(), 40);
  EXPECT_EQ(score->counts->Wyraz(), "KOT");
  score->counts->SetGoldBoxesScore(6);
  EXPECT_EQ(tessaro->goldBoxesScore, 6);

  // Both pointers must be null afterwards, or the screens would reach into a destroyed controller.
  // The display is read after this call, so it has to live outside the controller's node.
  world().engine().DestroyImmediate(tessaro->node());
  EXPECT_EQ(SettingsHost::Get(), nullptr);
  EXPECT_EQ(score->counts, nullptr);
}

}  // namespace
