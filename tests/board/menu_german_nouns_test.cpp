// German nouns keep their capital first letter on the stages of small letters, on the word
// panel, in the fields and on the cube, which wears a capital face of the stage's own look;
// other languages write those stages all small. In the whole game scene with the generated
// content, switched to each language as a child's parent would.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "board/kostka.h"
#include "board/pole.h"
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
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

class GermanNounsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* content = std::getenv("TESSARO_CONTENT_DIR");
    const fs::path dir = content ? fs::path(content) : fs::path();
    // Both halves of the content are needed: the resources for the scene and the packed bundles
    // for the letters. `TearDown` runs after a skip as well, so it may not rely on anything set
    // below.
    if (dir.empty() || !fs::is_directory(dir / "resources") ||
        !fs::exists(dir / "server" / "textures"))
      GTEST_SKIP() << "the generated content is not built and packed (CMake target content)";
    engine::Resources::SetRoot(dir / "resources");
    engine::Screen::Reset();
    RegisterGameTypes();
    Prefs::DeleteAll();
    const std::string path = (test::TestWorld::SourceDir() / "data/scenes/game.json").string();
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(path, &error)) << error;
    world.RunFrames(2);
    t = Tessaro::instance();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->etapy.size(), 12u);
    // A local folder takes the server's place. It has to be set before the bundles are requested
    // and before any language switch.
    Tessaro::myServerAndroid = (dir / "server").string();
    for (const char* bundle : {"sprites", "textures"}) {
      std::shared_ptr<AssetConfig> record = AssetBundleManager::instance()->LoadAssetBundle(
          Tessaro::myServerAndroid, bundle, [](engine::AssetBundle*) {}, [] {}, false);
      ASSERT_TRUE(record) << bundle;
      // The wait ends on success or failure, so a failed load is reported at once instead of
      // running into the time limit. The next line tells the two apart.
      ASSERT_TRUE(world.RunUntil([&] { return record->succeeded || record->failed; }, 2)) << bundle;
      ASSERT_TRUE(record->succeeded) << bundle;
    }
  }

  void TearDown() override {
    Tessaro::myServerAndroid = savedServer;
    engine::Resources::SetRoot({});
    Prefs::DeleteAll();
  }

  // The stored language is the sign that the switch is done. The log is cleared last, so later log
  // checks see only what follows the switch. The `ASSERT` macros need this helper to return void.
  void Switch(const std::string& lang) {
    LanguageController* lc = LanguageController::instance();
    ASSERT_NE(lc, nullptr);
    lc->SwitchLanguage(lang);
    ASSERT_TRUE(world.RunUntil([&] { return Prefs::GetString(Prefs::Lang) == lang; }, 5))
        << "the switch to " << lang << " did not finish";
    world.ClearLogs();
  }

  // The word of `key` on the panel of stage `etap`, as its tiles spell it.
  std::string Panel(int etap, const std::string& key, std::string* tiles) {
    // Stage numbers start at 1: stage 7 is `etapy[6]`.
    Etap* e = t->etapy[static_cast<std::size_t>(etap - 1)].get();
    for (const auto& slot : e->panelEtap->words) {
      if (!slot || slot->wyrazKey != key) continue;
      // Names are appended to `*tiles` with a space after each, so the caller passes an empty
      // string. Letters without a sprite add nothing.
      for (const auto& litera : slot->litery)
        if (litera && litera->sprite) *tiles += litera->sprite->name + " ";
      return slot->wyraz;
    }
    // Matches no expected word, so a missing key fails the comparison with a readable text.
    return "(no slot)";
  }

  test::TestWorld world;
  Tessaro* t = nullptr;
  // Read when the fixture is constructed, before `SetUp` changes the static address, so `TearDown`
  // can put it back for later tests.
  const std::string savedServer = Tessaro::myServerAndroid;
};

TEST_F(GermanNounsTest, OnTheSmallLetterStagesOnlyGermanNounsKeepTheirCapital) {
  struct Case {
    const char* lang;
    int etap;
    const char* key;
    const char* wyraz;
    const char* firstTile;
  };
  // "Hot Dog" shows that each word of a German entry keeps its capital, not just the first; the
  // same key in English stays small on the same stage.
  const Case cases[] = {
      {"DE", 7, "apple", "Apfel", "drewno_A"},
      {"DE", 12, "hot dog", "Hot Dog", "kosmos_H"},
      {"DE", 11, "pineapple", "Ananas", "lawa_A"},
      {"DE", 1, "lion", "LÖWE", "malina_L"},  // a stage of capitals: all capitals
      {"PL", 7, "apple", "jabłko", "drewno_j"},
      {"EN", 12, "hot dog", "hot dog", "kosmos_h"},
      {"FR", 9, "giraffe", "girafe", "morze_g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.key);
    Switch(c.lang);
    std::string tiles;
    // This call also fills `tiles`, so it must come before the check of the first tile. From
    // "drewno_A drewno_p ..." the part before the first space is "drewno_A".
    EXPECT_EQ(Panel(c.etap, c.key, &tiles), c.wyraz);
    EXPECT_EQ(tiles.substr(0, tiles.find(' ')), c.firstTile) << tiles;
  }
}

TEST_F(GermanNounsTest, TheFirstWordOfStageSevenIsSpelledWithACapitalCubeAndField) {
  Switch("DE");
  // `NowyWyraz` takes its word from the current stage, so the stage is set first.
  t->currEtap = t->etapy[6];
  Etap* e = t->currEtap.get();
  ASSERT_EQ(e->panelEtap->words[0]->wyraz, "Auto");
  t->NowyWyraz();
  ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::Gra; }, 20));
  ASSERT_EQ(t->wyraz, "Auto");
  ASSERT_EQ(t->pola.size(), 4u);
  EXPECT_EQ(t->pola[0]->litera, "A");
  EXPECT_EQ(t->pola[1]->litera, "u");

  int capitals = 0;
  // The list holds the distractors as well as the cubes of the word.
  for (const auto& ref : t->wszystkieKostki) {
    Kostka* k = ref.get();
    ASSERT_NE(k, nullptr);
    SCOPED_TRACE(k->litera);
    // No small a among the distractors: it would spell the word as well as the A.
    EXPECT_NE(k->litera, "a");
    auto* mr = k->node()->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(mr && !mr->sharedMaterials().empty());
    const engine::Texture* face = mr->sharedMaterials()[0]->GetTexture("_MainTex");
    const engine::Texture* bump = mr->sharedMaterials()[0]->GetTexture("_BumpMap");
    ASSERT_TRUE(face && bump);
    if (k->litera == "A") {
      ++capitals;
      // The capital face has a name of its own, "drewno^a", while "drewno_a" is the small letter's
      // texture in the bundle. The pointers are compared too, so the small face under another name
      // would not pass.
      EXPECT_EQ(face->name, "drewno^a");
      EXPECT_EQ(bump->name, "drewno_n^a");
      EXPECT_NE(face,
                AssetBundleManager::instance()->GetAsset<engine::Texture>("textures", "drewno_a"));
    } else {
      EXPECT_EQ(face->name, "drewno_" + k->litera);
    }
  }
  // "Auto" needs one A, so a second one among the distractors would fail here.
  EXPECT_EQ(capitals, 1);
  EXPECT_FALSE(world.HasLog("W asset bundle textures brak textury o nazwie: drewno^a"));
}

}  // namespace
