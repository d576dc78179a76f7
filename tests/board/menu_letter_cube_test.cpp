// A letter cube in the whole game scene with the generated content: it takes its stage's
// menu cube's mesh and face and comes out one board unit (times the word's size factor)
// wide wearing its letter from the "textures" bundle; the menu cube keeps its own face.
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "board/kostka.h"
#include "board/kostka_menu.h"
#include "content/asset_bundle_manager.h"
#include "content/asset_config.h"
#include "content/language_controller.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

struct CubeCase {
  const char* name;
  int stage;
  const char* litera;     // as the word turn passes it
  float w;                // the word's size factor: the cube's edge in board units
  const char* style;      // data/stages.json's "letterStyle" of the stage
  const char* texture;    // the letter's texture in the "textures" bundle
  const char* normalMap;  // and its normal map
  const char* tile;       // the word panels' letter picture in the "sprites" bundle
};

void PrintTo(const CubeCase& c, std::ostream* os) { *os << c.name; }

class MenuLetterCubeTest : public ::testing::TestWithParam<CubeCase> {
 protected:
  void SetUp() override {
    const char* content = std::getenv("TESSARO_CONTENT_DIR");
    const fs::path dir = content ? fs::path(content) : fs::path();
    if (dir.empty() || !fs::is_directory(dir / "resources") ||
        !fs::exists(dir / "server" / "textures"))
      GTEST_SKIP() << "the generated content is not built and packed (CMake target content)";
    engine::Resources::SetRoot(dir / "resources");
    engine::Screen::Reset();
    RegisterGameTypes();
    Prefs::DeleteAll();  // no language: start-up stops at the language screen
    const std::string path = (test::TestWorld::SourceDir() / "data/scenes/game.json").string();
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(path, &error)) << error;
    world.RunFrames(2);
    t = Tessaro::instance();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->kostka);
    ASSERT_EQ(t->etapy.size(), 12u);

    // The content server's folder stands in for the server: the letter bundles of start-up,
    // then the switch to Polish (its narrator, letters, national characters and word panels).
    Tessaro::myServerAndroid = (dir / "server").string();
    for (const char* bundle : {"sprites", "textures"}) {
      std::shared_ptr<AssetConfig> record = AssetBundleManager::instance()->LoadAssetBundle(
          Tessaro::myServerAndroid, bundle, [](engine::AssetBundle*) {}, [] {}, false);
      ASSERT_TRUE(record) << bundle;
      ASSERT_TRUE(world.RunUntil([&] { return record->succeeded || record->failed; }, 2)) << bundle;
      ASSERT_TRUE(record->succeeded) << bundle;
    }
    LanguageController* lc = LanguageController::instance();
    ASSERT_NE(lc, nullptr);
    lc->SwitchLanguage("PL");
    ASSERT_TRUE(world.RunUntil([] { return Prefs::GetString(Prefs::Lang) == "PL"; }, 5))
        << "the switch to Polish did not finish";
    ASSERT_FALSE(t->capitalLetters.empty());
    world.ClearLogs();
  }

  void TearDown() override {
    Tessaro::myServerAndroid = savedServer;
    engine::Resources::SetRoot({});
    Prefs::DeleteAll();
  }

  test::TestWorld world;
  Tessaro* t = nullptr;
  const std::string savedServer = Tessaro::myServerAndroid;
};

TEST_P(MenuLetterCubeTest, TheCubeIsTheWordsSizeAndWearsItsLetter) {
  const CubeCase& c = GetParam();
  Etap* e = t->etapy[static_cast<std::size_t>(c.stage - 1)].get();
  ASSERT_NE(e, nullptr);
  KostkaMenu* menuCube = e->kostkaMenu.get();
  ASSERT_NE(menuCube, nullptr);

  t->w = c.w;
  Kostka* k = t->NowaKostka(c.litera, Vector3(0, 3, 0), e);
  ASSERT_NE(k, nullptr);
  auto* mr = k->node()->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  const Vector3 size = mr->bounds().size();
  EXPECT_NEAR(size.x, c.w, 1e-4f);
  EXPECT_NEAR(size.y, c.w, 1e-4f);
  EXPECT_NEAR(size.z, c.w, 1e-4f);

  ASSERT_FALSE(mr->sharedMaterials().empty());
  const engine::Material& m = *mr->sharedMaterials()[0];
  const engine::Texture* face = m.GetTexture("_MainTex");
  ASSERT_NE(face, nullptr) << "no letter texture: " << c.texture;
  EXPECT_EQ(face->name, c.texture);
  EXPECT_EQ(face, AssetBundleManager::instance()->GetAsset<engine::Texture>("textures", c.texture));
  const engine::Texture* bump = m.GetTexture("_BumpMap");
  ASSERT_NE(bump, nullptr) << "no normal map: " << c.normalMap;
  EXPECT_EQ(bump->name, c.normalMap);
  EXPECT_FALSE(
      world.HasLog(std::string("W asset bundle textures brak textury o nazwie: ") + c.texture));

  // The menu cube still shows the stage's face from the built-in resources, 2.4 wide.
  auto* menuMr = menuCube->node()->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(menuMr, nullptr);
  ASSERT_FALSE(menuMr->sharedMaterials().empty());
  const engine::Texture* menuFace = menuMr->sharedMaterials()[0]->mainTexture();
  ASSERT_NE(menuFace, nullptr);
  const std::string faceName = std::string(c.style) + "_0";
  EXPECT_EQ(menuFace->name, faceName);
  EXPECT_EQ(engine::Resources::PathOf(menuFace), faceName);
  const engine::Texture* menuBump = menuMr->sharedMaterials()[0]->GetTexture("_BumpMap");
  ASSERT_NE(menuBump, nullptr);
  EXPECT_EQ(menuBump->name, std::string(c.style) + "_n_0");
  auto* menuMf = menuCube->node()->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(menuMf && menuMf->sharedMesh);
  const Vector3 menuEdge = menuMf->sharedMesh->bounds().size() * menuCube->node()->lossyScale();
  EXPECT_NEAR(menuEdge.x, 2.4f, 1e-4f);
  EXPECT_NEAR(menuEdge.y, 2.4f, 1e-4f);
  EXPECT_NEAR(menuEdge.z, 2.4f, 1e-4f);

  // The stage's word panels find the same style's letter pictures: the switch gave every
  // letter of every word its tile.
  ASSERT_TRUE(e->panelEtap && !e->panelEtap->words.empty());
  for (const auto& slot : e->panelEtap->words) {
    ASSERT_TRUE(slot);
    SCOPED_TRACE(slot->wyraz);
    EXPECT_EQ(slot->LetterStyle(), std::string(c.style) + "_");
    ASSERT_FALSE(slot->litery.empty());
    for (const auto& litera : slot->litery) {
      ASSERT_TRUE(litera);
      if (litera->node()->name == " ") continue;  // a gap between two words
      ASSERT_TRUE(litera->sprite) << litera->node()->name;
      EXPECT_EQ(litera->sprite->name, std::string(c.style) + "_" + litera->node()->name);
    }
  }
  EXPECT_NE(t->GetSprite(c.tile), nullptr) << c.tile;
}

INSTANTIATE_TEST_SUITE_P(
    Stages, MenuLetterCubeTest,
    ::testing::Values(
        CubeCase{"FirstStageCapital", 1, "k", 1.0f, "malina", "malina_k", "malina_n_k", "malina_K"},
        CubeCase{"CapitalNationalKeepsItsCase", 1, "ą", 0.8f, "malina", "malina_Ą", "malina_n_Ą",
                 "malina_Ą"},
        CubeCase{"SmallLetterStage", 7, "K", 0.8f, "drewno", "drewno_k", "drewno_n_k", "drewno_k"},
        CubeCase{"SmallNationalKeepsItsCase", 10, "Ż", 0.6f, "cukierek", "cukierek_ż",
                 "cukierek_n_ż", "cukierek_ż"},
        CubeCase{"LastStage", 12, "z", 0.6f, "kosmos", "kosmos_z", "kosmos_n_z", "kosmos_z"}),
    [](const ::testing::TestParamInfo<CubeCase>& info) { return std::string(info.param.name); });

}  // namespace
