// The game scene as the content builds it (data/scenes/game.json): the controller finds
// every part it drives, and the stages match data/stages.json.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/gwiazdki.h"
#include "board/kostka.h"
#include "board/kostka_menu.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "content/panel_etap.h"
#include "game/etap.h"
#include "game/fps_counter.h"
#include "game/prefs.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/resources.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/services/ads_client.h"
#include "screens/ads_controller.h"
#include "screens/gui_score.h"
#include "screens/guis.h"
#include "screens/log_kwb.h"
#include "support/test_world.h"

namespace {

// Loads the shipped scene and compares it with the data files it is built from. Most checks are
// EXPECT, so one run reports several missing links; ASSERT guards pointers and sizes that later
// lines depend on.
TEST(GameScene, TheControllerIsWiredToEveryPartItDrives) {
  // The scene names pictures and sounds that the content generator makes.
  const char* content = std::getenv("TESSARO_CONTENT_DIR");
  // An unset variable gives an empty path, which skips the test below just as a missing folder
  // does.
  const std::filesystem::path resources =
      content ? std::filesystem::path(content) / "resources" : std::filesystem::path();
  if (resources.empty() || !std::filesystem::is_directory(resources))
    GTEST_SKIP() << "the generated content is not built (CMake target content)";
  engine::Resources::SetRoot(resources);
  // Puts the default root back on every way out, including a failed ASSERT. Being declared before
  // the world, it is destroyed after it, so the root stays valid for the world's whole life.
  struct BackToDefault {
    ~BackToDefault() { engine::Resources::SetRoot({}); }
  } backToDefault;
  // The content server's addresses and the ads identifier come from the settings file.
  const std::string savedServer = Tessaro::myServerAndroid;
  // Emptied so that the address compared further down can't be a leftover from an earlier test;
  // loading the scene has to fill it.
  Tessaro::myServerAndroid.clear();
  RegisterGameTypes();
  test::TestWorld world;
  // Must precede the load, because a stored language would carry start-up past the Inicjalizacja
  // state expected below.
  Prefs::DeleteAll();  // no language: start-up stops at the language screen
  const std::string path = (test::TestWorld::SourceDir() / "data/scenes/game.json").string();
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(path, &error)) << error;
  // Gives start-up one frame to run before its state is read.
  world.RunFrames(1);

  Tessaro* t = Tessaro::instance();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->gdzieJestesmy, GdzieJestesmy::Inicjalizacja);
  EXPECT_TRUE(t->kostka);
  EXPECT_TRUE(t->pole);
  EXPECT_TRUE(t->touchController);
  EXPECT_TRUE(t->plansza);
  EXPECT_TRUE(t->plansza->nullObrotow);
  EXPECT_TRUE(t->menu);
  EXPECT_TRUE(t->fpscounter);
  EXPECT_TRUE(t->cameraMenu);
  EXPECT_TRUE(t->cameraPlansza);
  EXPECT_TRUE(t->cameraUI);
  EXPECT_TRUE(t->cameraMarkerPlanszaNisko);
  EXPECT_TRUE(t->cameraMarkerPlanszaWysoko);
  EXPECT_TRUE(t->lampa);
  EXPECT_TRUE(t->gwiazdki);
  EXPECT_TRUE(t->guiScore);
  EXPECT_TRUE(t->canvasWordSpaceMenu);
  EXPECT_TRUE(t->adsController);
  EXPECT_TRUE(t->logKWB);
  EXPECT_NE(t->audioLektor, nullptr);
  for (const char* screen : {"Black", "Vignette", "Score", "Logo", "Menu"})
    EXPECT_NE(GUIs::instance()->Get(screen), nullptr) << screen;

  // Both addresses derive from one host entry: a host H must give H/Tessaro for Android and
  // H/Tessaro/IOS for iOS.
  std::ifstream settingsFile(test::TestWorld::SourceDir() / "data/settings.json");
  const nlohmann::json settings = nlohmann::json::parse(settingsFile);
  const std::string host = settings["contentServerHost"].get<std::string>();
  EXPECT_EQ(Tessaro::myServerAndroid, host + "/Tessaro");
  EXPECT_EQ(Tessaro::myServerIOS, host + "/Tessaro/IOS");
  Tessaro::myServerAndroid = savedServer;
  EXPECT_EQ(engine::AdsClient::GameId(), settings["adsGameId"].get<std::string>());
  EXPECT_EQ(engine::AdsClient::TestMode(), settings["adsTestMode"].get<bool>());

  std::ifstream in(test::TestWorld::SourceDir() / "data/stages.json");
  const nlohmann::json stages = nlohmann::json::parse(in)["stages"];
  // The loop indexes both lists by the same i, so a difference in length has to end the test here.
  ASSERT_EQ(t->etapy.size(), stages.size());
  for (std::size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const Etap* e = t->etapy[i].get();
    ASSERT_NE(e, nullptr);
    const nlohmann::json& s = stages[i];
    // Stage numbers start at 1 and follow the order of the file, so the entry at index 0 must be
    // stage 1.
    EXPECT_EQ(e->etap, static_cast<int>(i) + 1);
    EXPECT_EQ(e->maska, s["maska"].get<std::string>());
    EXPECT_EQ(e->losowychKostek, s["losowychKostek"].get<int>());
    EXPECT_EQ(e->czyDuze, s["czyDuze"].get<bool>());
    ASSERT_TRUE(e->matZiemi);
    EXPECT_EQ(e->matZiemi->name, s["matZiemi"]["name"].get<std::string>());
    ASSERT_TRUE(e->kostkaMenu);
    // The link has to run both ways: the menu cube a stage points to must point back to that same
    // stage, which catches cubes swapped between stages.
    EXPECT_EQ(e->kostkaMenu->etap.get(), e);
    EXPECT_TRUE(e->sphereAktywny);
    EXPECT_TRUE(e->panelEtap);
  }
}

}  // namespace
