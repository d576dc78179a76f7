// A small game world for the language switch, the word panels and the asset loading:
// the real content server on loopback serving bundles built from the generated content
// (a few of its pictures, letter atlases, textures and voices), and a game scene made in
// code with the screen manager, the controller, stages with their panels and the
// language controller.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/asset_bundle_manager.h"
#include "content/language_controller.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "screens/guis.h"
#include "support/content_server_process.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

namespace langtest {

// <build>/content of this test program's build tree (made by the "content" target).
std::filesystem::path ContentDir();

struct ServerContent {
  std::vector<std::string> pictures = {"cat", "dog", "cow", "hot-dog", "bee", "egg"};
  std::vector<std::string> atlases = {"kreda", "malina"};
  // The cube textures of these styles, every letter ("kreda_a.png"...).
  std::vector<std::string> textureStyles = {"kreda"};
  // Voice clips of lektor-pl: these word keys and every letter but the left-out ones.
  std::vector<std::string> voiceWords = {"cat", "dog", "cow", "hot dog", "bee", "egg", "letter"};
  std::set<std::string> lettersLeftOut;
  bool withTextures = true;
  bool withVoice = true;
  // An atlas "Gen9kreda" (the kreda letters renamed) for the Gen8 cubes.
  bool withGen9 = false;
};

class LanguageWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the bundles into the server's folder and starts the server.
  void StartServer(const ServerContent& content = {});
  // Builds them again (the server serves what its folder holds at each request).
  void BuildBundles(const ServerContent& content);
  std::string Base() const { return server.baseUrl(); }

  // --- the game scene ---
  struct StageSpec {
    bool czyDuze = true;
    int slots = 3;
    std::string texture = "kreda_0";  // the menu cube's texture name
  };
  // Screens "No Internet", "Black", "Language"; the controller on an inactive node (its
  // own life cycle stays out of these tests); stages with panels; the language
  // controller, with `languages` as its settings (none: the content data's).
  void BuildGame(const std::vector<StageSpec>& stages,
                 const std::vector<LangShopSettings*>* languages = nullptr);
  // A language made in code, under a node "Lang Shop Settings <code>".
  LangShopSettings* MakeLanguage(const std::string& code,
                                 const std::vector<std::vector<std::string>>& groups);

  // Runs a routine on a helper component and frames until it ends (real time for the
  // network); false on timeout.
  bool RunRoutine(engine::Routine routine, double realSeconds = 30);
  // Starts it and returns at once; `done` turns true when it ends.
  void StartRoutine(engine::Routine routine, std::shared_ptr<bool> done);
  bool RunUntilReal(const std::function<bool()>& pred, double seconds = 30);

  bool ScreenShown(const std::string& name);
  int ErrorCount(const std::string& message) const;
  PanelWord* Slot(int stage, int j);

  TempFolder folder;
  test::ContentServerProcess server;
  test::TestWorld world;
  Tessaro* tessaro = nullptr;
  LanguageController* lc = nullptr;
  GUIs* guis = nullptr;
  std::vector<Etap*> etapy;
  std::vector<std::shared_ptr<engine::Texture>> cubeTextures;
  std::vector<std::shared_ptr<engine::Material>> cubeMaterials;
};

}  // namespace langtest
