// A small game scene for the controller's tests (tests/game/data/controller_scene.json):
// the controller with its meter, audio manager, ads, light, board with its marks, board
// and menu cameras, the menu rig, twelve stage cubes with their stages and word panels,
// the star burst, and the real screens of data/scenes/game/ui.json. Stage 1 has three
// words, stage 2 five, every other stage two.
//
// By default the scene starts with no language stored, so start-up stops at once in
// Inicjalizacja and a test drives the later steps itself; the start-up tests run it to the
// stage menu against a content server.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "board/kostka_menu.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/net/reachability.h"
#include "platform/render/screen.h"
#include "platform/services/analytics.h"
#include "screens/guis.h"
#include "support/generated_content.h"
#include "support/test_world.h"

class ControllerTest : public ::testing::Test {
 protected:
  // Seconds of the menu's return: the 0.1 s pause and the 3 s drive.
  static constexpr double kReturnToMenu = 3.1;

  void SetUp() override {
    if (!resources_.available())
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    RegisterGameTypes();
    engine::Screen::Reset();
    engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // A port nobody answers on: no test reaches the network by accident.
    savedServer_ = Tessaro::myServerAndroid;
    Tessaro::myServerAndroid = "http://127.0.0.1:9/Tessaro";
  }
  void TearDown() override {
    if (!resources_.available()) return;
    world_.reset();
    engine::Reachability::SetOverride(std::nullopt);
    Tessaro::myServerAndroid = savedServer_;
  }

  // A fresh world at `dt` seconds a frame with the scene loaded as build index 0. The
  // preferences start empty, then hold `prefs` (set before the scene wakes up).
  void Load(double dt = 0.02, const std::function<void()>& prefs = {}) {
    world_.reset();
    world_ = std::make_unique<test::TestWorld>(dt);
    Prefs::DeleteAll();
    if (prefs) prefs();
    Prefs::Save();
    std::string error;
    ASSERT_TRUE(world_->LoadSceneFile(ScenePath(), &error, 0)) << error;
    tessaro = Tessaro::instance();
    ASSERT_NE(tessaro, nullptr);
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
    world_->RunFrames(1);  // Start, and start-up as far as it goes
  }

  // The scene without a language, then "PL" stored, the first stage unlocked and the
  // location set to the stage menu, as start-up leaves them.
  void LoadAtMenu(double dt = 0.02) {
    Load(dt);
    Prefs::SetString(Prefs::Lang, "PL");
    tessaro->currEtap = Stage(1);
    Stage(1)->Aktywuj();
    tessaro->gdzieJestesmy = GdzieJestesmy::MenuKostki;
  }

  static std::string ScenePath() {
    return (test::TestWorld::SourceDir() / "tests/game/data/controller_scene.json").string();
  }

  test::TestWorld& world() { return *world_; }
  Etap* Stage(int number) const {
    return tessaro->etapy.at(static_cast<std::size_t>(number - 1)).get();
  }
  PanelWord* Word(int stage, int index) const {
    return Stage(stage)->panelEtap->words.at(static_cast<std::size_t>(index)).get();
  }
  void SolveAll(int stage) {
    for (auto& w : Stage(stage)->panelEtap->words) w->ulozone = true;
    Stage(stage)->nrKolejnegoZadania = Stage(stage)->IloscSlow();
  }
  engine::Node* Node(const char* path) const {
    return world_->engine().activeScene()->FindPath(path);
  }
  bool ScreenShown(const char* name) const { return guis->isActiveGUI(name); }

  // For downloads from the loopback server (TestWorld::RunUntilReal).
  bool RunUntilReal(const std::function<bool()>& done, double seconds = 20) {
    return world_->RunUntilReal(done, seconds);
  }

  // The analytics event's integer or text parameter.
  static int IntParam(const engine::AnalyticsEvent* e, const char* name) {
    if (!e) return -1;
    for (const auto& [key, value] : e->parameters)
      if (key == name && std::holds_alternative<int>(value)) return std::get<int>(value);
    return -1;
  }
  static std::string TextParam(const engine::AnalyticsEvent* e, const char* name) {
    if (!e) return "<no event>";
    for (const auto& [key, value] : e->parameters)
      if (key == name && std::holds_alternative<std::string>(value))
        return std::get<std::string>(value);
    return "<no parameter>";
  }

  Tessaro* tessaro = nullptr;
  GUIs* guis = nullptr;

 private:
  std::unique_ptr<test::TestWorld> world_;
  std::string savedServer_;
  test::GeneratedResources resources_;
};
