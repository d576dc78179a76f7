// The controller's game assets on the real bundle manager and content server: the three
// main bundles in order, failures in the game scene, going to the background and back,
// letter textures, sprites and the board's picture by name.
#include <gtest/gtest.h>

#include "board/plansza.h"
#include "content/panel_word.h"
#include "language_fixture.h"
#include "platform/assets/bundle_cache.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace {

using langtest::LanguageWorld;
using langtest::ServerContent;

// Runs the controller's asset operations against a content server and checks the outcome in three
// places: the log, the bundle records and the sprites held by word slots. Each test starts the
// server, builds the game and then loads, as the load needs both. Tests about solved words also
// switch to PL, which fills the slots, and mark a stage and a slot by hand. Logs are cleared
// between phases, so a later check cannot be met or spoiled by lines from an earlier load.
class TessaroAssetsTest : public LanguageWorld {
 protected:
  void Build() {
    // Each entry is a picture key and the word to spell, split by "|". The groups of two and one
    // match the slot counts given to BuildGame.
    languages = {MakeLanguage("PL", {{"cat|KOT", "hot dog|HOT DOG"}, {"dog|pies"}})};
    BuildGame({{true, 2}, {false, 1}}, &languages);
  }
  bool Load() { return RunRoutine(tessaro->LoadMainAssetBundles()); }
  std::vector<LangShopSettings*> languages;
};

TEST_F(TessaroAssetsTest, TheThreeMainBundlesLoadInOrder) {
  StartServer();
  Build();
  ASSERT_TRUE(Load());
  std::vector<std::string> order;
  // Other messages are dropped, so the comparison covers just the order of the three bundles and
  // the closing line.
  for (const auto& m : world.Messages())
    if (m.starts_with("Asset Bundle wczytany: ") || m == "LoadMainAssetBundles() finished")
      order.push_back(m);
  EXPECT_EQ(order, (std::vector<std::string>{
                       "Asset Bundle wczytany: obrazki", "Asset Bundle wczytany: sprites",
                       "Asset Bundle wczytany: textures", "LoadMainAssetBundles() finished"}));
  for (auto* record : {tessaro->configObrazki.get(), tessaro->configSprites.get(),
                       tessaro->configTextures.get()}) {
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isLoaded) << record->ToString();
  }
  // Once loaded, a second run is answered at once from the records.
  world.ClearLogs();
  ASSERT_TRUE(Load());
  EXPECT_EQ(world.CountLogs("Already Loaded"), 3);
  // Holds only because of the ClearLogs above; the first load wrote such lines itself.
  EXPECT_FALSE(world.HasLog("Downloading bundle"));
}

TEST_F(TessaroAssetsTest, TexturesSpritesAndTheBoardPictureByName) {
  StartServer();
  Build();
  ASSERT_TRUE(Load());
  engine::Texture* texture = tessaro->GetTexture("kreda_a");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(tessaro->GetTexture("kreda_nic"), nullptr);
  EXPECT_TRUE(world.HasLog("W asset bundle textures brak textury o nazwie: kreda_nic"));

  // A letter sprite comes from the atlas named by the sprite less two characters.
  for (const char* name : {"kreda_A", "kreda_Ą", "malina_ż"}) {
    SCOPED_TRACE(name);
    // Ą and ż take two bytes each in UTF-8. Counted in characters, kreda_Ą less two gives the
    // atlas kreda; counted in bytes it would give "kreda_".
    engine::Sprite* sprite = tessaro->GetSprite(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, name);
  }
  // The atlas kreda exists here, so this is the case of a missing sprite in a known atlas: null.
  EXPECT_EQ(tessaro->GetSprite("kreda_#"), nullptr);

  engine::Node* ground = engine::Node::Create("Ziemia");
  auto* renderer = ground->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(std::make_shared<engine::Material>());
  engine::Node* board = engine::Node::Create("Board");
  board->SetActive(false);
  auto* plansza = board->AddComponent<Plansza>();
  // Set by hand while the board stays off, so LoadObraz has a ground to paint without the board
  // being switched on.
  plansza->ziemiaMR = renderer;
  tessaro->plansza = plansza;
  tessaro->LoadObraz("hot dog");
  ASSERT_TRUE(tessaro->obrazTex);
  EXPECT_EQ(tessaro->obrazTex->name, "hot-dog");
  // Compares pointers: the material must hold the very texture kept in obrazTex, not another of
  // the same name.
  EXPECT_EQ(renderer->material()->GetTexture("_AlphaTex"), tessaro->obrazTex.get());
}

TEST_F(TessaroAssetsTest, AFailingMainBundleShowsNoInternetAndTheLoadWaits) {
  ServerContent content;
  content.withTextures = false;
  StartServer(content);
  Build();
  // Shown first so that the failure can be seen to take the cover away; otherwise it would hide
  // the notice.
  guis->SetActiveGUI("Black", true, Transition::Cut, 1);
  auto done = std::make_shared<bool>(false);
  // Started without waiting for its end, since this run hangs on the missing bundle and Load()
  // would not come back with success.
  StartRoutine(tessaro->LoadMainAssetBundles(), done);
  ASSERT_TRUE(RunUntilReal([&] { return world.HasLog("Nie udalo sie wczytac AssetBundle!!!!"); }));
  world.RunFor(1);
  EXPECT_FALSE(*done) << "the load waits for the bundle";
  EXPECT_TRUE(ScreenShown("No Internet"));
  EXPECT_FALSE(ScreenShown("Black"));
  EXPECT_FALSE(world.HasLog("LoadMainAssetBundles() finished"));

  // A new run: the manager refuses the failed bundle, the routine ends on the notice.
  guis->SetActiveGUI("No Internet", false, Transition::Cut, 1);
  // True means only that the routine ended. That it loaded nothing more shows in the null
  // configTextures and the absent closing line.
  ASSERT_TRUE(Load());
  EXPECT_TRUE(ScreenShown("No Internet"));
  EXPECT_EQ(tessaro->configTextures, nullptr);
  EXPECT_FALSE(world.HasLog("LoadMainAssetBundles() finished"));
}

TEST_F(TessaroAssetsTest, GoingToTheBackgroundAndBackBringsPicturesAndLettersBack) {
  StartServer();
  Build();
  ASSERT_TRUE(Load());
  // Fills the slots with the PL words, so Slot(1, 0) holds cat and KOT with their pictures.
  ASSERT_TRUE(RunRoutine(lc->SwitchLanguageCor("PL")));
  // An unlocked stage and a solved slot are the two conditions ReloadLettersSprites goes by; both
  // are set here for Slot(1, 0) alone.
  etapy[0]->aktywny = true;
  PanelWord* solved = Slot(1, 0);
  solved->ulozone = true;
  ASSERT_TRUE(solved->obrazSprite);
  ASSERT_TRUE(solved->litery.at(0)->sprite);

  // Drops the obrazki and sprites bundles, and the sprites held by slots go with them, so the next
  // load must download both again.
  tessaro->UnloadMainAssetBundles();
  EXPECT_FALSE(solved->obrazSprite) << "the pictures went with their bundle";
  EXPECT_FALSE(solved->litery.at(0)->sprite);
  EXPECT_TRUE(tessaro->configTextures->isLoaded) << "textures stay";

  world.ClearLogs();
  ASSERT_TRUE(Load());
  EXPECT_TRUE(world.HasLog("Downloading bundle obrazki"));
  EXPECT_TRUE(world.HasLog("Downloading bundle sprites"));
  // Comes after the load because it takes the sprites from the bundles just brought back.
  tessaro->ReloadLettersSprites();
  EXPECT_TRUE(world.HasLog("ReloadLettersSprites"));
  ASSERT_TRUE(solved->obrazSprite);
  EXPECT_EQ(solved->obrazSprite->name, "cat");
  ASSERT_TRUE(solved->litery.at(0)->sprite);
  EXPECT_EQ(solved->litery.at(0)->sprite->name, "kreda_K");
  // Only solved words of unlocked stages come back.
  EXPECT_FALSE(Slot(1, 1)->obrazSprite);
  EXPECT_FALSE(Slot(2, 0)->obrazSprite);
}

TEST_F(TessaroAssetsTest, TheOperationsForControlsDropReloadAndDeleteBundles) {
  StartServer();
  Build();
  ASSERT_TRUE(Load());
  ASSERT_TRUE(RunRoutine(lc->SwitchLanguageCor("PL")));
  etapy[0]->aktywny = true;
  PanelWord* solved = Slot(1, 0);
  solved->ulozone = true;

  // Unlike unloading the bundles, this clears just the solved slots of unlocked stages, and the
  // bundles stay loaded. The unsolved Slot(1, 1) therefore keeps its picture.
  tessaro->DestroyLettersSprites();
  EXPECT_TRUE(world.HasLog("DestroyLettersSprites"));
  EXPECT_FALSE(solved->obrazSprite);
  EXPECT_FALSE(solved->obraz->sprite);
  EXPECT_FALSE(solved->litery.at(0)->sprite);
  EXPECT_TRUE(Slot(1, 1)->obrazSprite) << "only solved words of unlocked stages";

  // Loaded bundles are answered at once.
  world.ClearLogs();
  tessaro->ReloadMainAssetBundles();
  EXPECT_TRUE(world.HasLog("Bundle obrazki Already Loaded"));
  EXPECT_TRUE(world.HasLog("Bundle sprites Already Loaded"));
  EXPECT_FALSE(world.HasLog("Downloading bundle"));

  // Without something in the cache beforehand, the empty check after the deletion would prove
  // nothing.
  ASSERT_FALSE(engine::BundleCache::GetCachedVersions("obrazki").empty());
  tessaro->DeleteAssetBundles();
  EXPECT_TRUE(
      world.HasLog("DeleteAssetBundles from cache: " + engine::BundleCache::Root().string()));
  // lektor-pl is the narrator bundle that came with the switch to PL, so deletion reaches beyond
  // the three main bundles. Each must leave the cache and also lose its activity mark in the
  // manager.
  for (const char* name : {"obrazki", "sprites", "textures", "lektor-pl"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(world.HasLog(std::string("Deleting: ") + name));
    EXPECT_TRUE(engine::BundleCache::GetCachedVersions(name).empty());
    EXPECT_FALSE(AssetBundleManager::instance()->GetBundleActivity()[name]);
  }
}

}  // namespace
