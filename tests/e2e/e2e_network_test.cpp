// The whole game on bad networks, as a child meets them: no network on a first start, the
// server down, a language changed while offline, and a hostile server on loopback that
// trickles, answers with half a manifest, names a version it cannot give, or finds the
// device's copy damaged. What counts is what the child sees (the message on the screen,
// the stage menu in the language they had) and keeps (the cached bundles).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/gui_loader.h"
#include "e2e/game_run.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/assets/bundle_cache.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/net/reachability.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/guis.h"
#include "support/bundle_source.h"
#include "support/hostile_server.h"
#include "support/picture_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test::GameRun;
using test::HostileServer;

bool ChooserShown() {
  GUIs* g = GUIs::instance();
  return g && g->isActiveGUI("Language");
}

// The stage menu at rest in `code`.
bool AtMenuIn(const std::string& code) {
  Tessaro* t = Tessaro::instance();
  GUIs* g = GUIs::instance();
  return t && g && t->gdzieJestesmy == GdzieJestesmy::MenuKostki && !g->isActiveGUI("Black") &&
         Prefs::GetString(Prefs::Lang).value_or("") == code;
}

GUI_Loader* Loader() {
  engine::Engine* e = engine::Engine::TryGet();
  return e ? e->FindObjectOfType<GUI_Loader>(true) : nullptr;
}

// A text the child can read: shown, not empty, and its box inside the screen.
void ExpectOnScreen(const engine::Text* text) {
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->node()->activeInHierarchy()) << text->node()->Path();
  EXPECT_FALSE(text->text.empty()) << text->node()->Path();
  auto* rect = text->node()->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  // An overlay canvas's world corners are screen pixels.
  for (const auto& c : rect->GetWorldCorners()) {
    EXPECT_GE(c.x, 0) << text->node()->Path();
    EXPECT_GE(c.y, 0) << text->node()->Path();
    EXPECT_LE(c.x, engine::Screen::width()) << text->node()->Path();
    EXPECT_LE(c.y, engine::Screen::height()) << text->node()->Path();
  }
}

// The loader's message and its retry line are what the child sees: the loader board, no
// black over it.
void ExpectLoaderMessage(const GUI_Loader& loader, const std::string& status,
                         const std::string& retry = "Trying again") {
  EXPECT_TRUE(loader.planszaLoader->activeInHierarchy());
  EXPECT_FALSE(loader.forgroundBlack->node()->activeInHierarchy() &&
               loader.forgroundBlack->color.a > 0.01f);
  ExpectOnScreen(loader.text.get());
  EXPECT_EQ(loader.text->text, status);
  ExpectOnScreen(loader.textRetry.get());
  EXPECT_NE(loader.textRetry->text.find(retry), std::string::npos) << loader.textRetry->text;
}

// Every file of the bundle cache, by its path under the cache, with its size.
std::map<std::string, std::uintmax_t> CacheFiles(const GameRun& game) {
  std::map<std::string, std::uintmax_t> files;
  std::error_code ec;
  const fs::path root = game.cacheDir() / "tessaro" / "bundles";
  for (const auto& f : fs::recursive_directory_iterator(root, ec))
    if (f.is_regular_file() && f.path().filename() == "__data")
      files[fs::relative(f.path(), root).string()] = f.file_size();
  return files;
}

// How often the real server sent a file.
int Sent(GameRun& game, const std::string& file) {
  std::istringstream log(game.server().Output());
  const std::string get = "\"GET /Tessaro/" + file + " ";
  int n = 0;
  for (std::string line; std::getline(log, line);)
    if (line.find(get) != std::string::npos && line.find("\" 200 ") != std::string::npos) ++n;
  return n;
}

class Network : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(GameRun::ContentDir() / "server"))
        << "the generated content is missing: build the 'content' target";
    std::string error;
    ASSERT_TRUE(game.StartServer(error)) << error;
  }
  void TearDown() override {
    engine::Reachability::SetOverride(std::nullopt);
    if (!HasFailure() || !game.running()) return;
    const auto lines = game.world().Messages();
    std::string tail;
    for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
      tail += lines[i] + "\n";
    ADD_FAILURE() << "the game's last lines:\n" << tail;
  }

  // A first start in Polish played to the stage menu: everything is cached.
  void FirstStartInPolish() {
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    ASSERT_TRUE(game.PlayUntil([] { return AtMenuIn("PL"); }, 300, "PL")) << game.playLog();
    ASSERT_EQ(CacheFiles(game).size(), 4u) << "sprites, obrazki, textures, lektor-pl";
  }

  // The next start, against the hostile server over the same content; the real time it
  // takes to reach the stage menu.
  double RestartAgainst(HostileServer& hostile) {
    std::string error;
    EXPECT_TRUE(hostile.Start(GameRun::ContentDir() / "server", error)) << error;
    std::string host = hostile.baseUrl();
    host.resize(host.size() - std::string("/Tessaro").size());
    game.UseServer(host);
    EXPECT_TRUE(game.Restart(error)) << error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(game.RunUntilReal([] { return AtMenuIn("PL"); }, 120))
        << "the start did not reach the menu";
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  GameRun game;
};

TEST_F(Network, AFirstStartWithoutANetworkSaysSoOnTheScreenAndGoesOnByItself) {
  engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_TRUE(game.RunUntil([] { return Loader() && Loader()->noInternet; }, 10));
  game.world().RunFor(1.5);
  ASSERT_NO_FATAL_FAILURE(ExpectLoaderMessage(*Loader(), "NO INTERNET"));
  game.world().RunFor(10);
  ASSERT_NO_FATAL_FAILURE(ExpectLoaderMessage(*Loader(), "NO INTERNET"));

  // The network comes back; nobody touches anything (on a desktop there is no resume).
  engine::Reachability::SetOverride(std::nullopt);
  EXPECT_TRUE(game.RunUntilReal(ChooserShown, 120)) << "no chooser without a resume";
}

TEST_F(Network, TheServerDownOnAFirstStartIsTriedAgainUntilItAnswers) {
  game.StopServer();
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_TRUE(game.RunUntilReal([] { return Loader() && Loader()->noInternet; }, 60));
  game.world().RunFor(1.5);
  ASSERT_NO_FATAL_FAILURE(ExpectLoaderMessage(*Loader(), "Check your WIFI connection."));
  game.world().RunFor(8);
  EXPECT_EQ(Tessaro::instance(), nullptr) << "the game scene came without its bundles";

  ASSERT_TRUE(game.RestartServerOnSamePort(error)) << error;
  EXPECT_TRUE(game.RunUntilReal(ChooserShown, 120)) << "no chooser without a resume";
}

// The parent changes the language with the network gone: the new narrator cannot come,
// "No Internet" says so, and after its OK the child is in Polish at the stage menu,
// playing; the next start (still offline) is Polish too, from the cache.
TEST_F(Network, ALanguageChangeWhileOfflineLeavesTheChildInTheirLanguage) {
  ASSERT_NO_FATAL_FAILURE(FirstStartInPolish());
  const auto cached = CacheFiles(game);
  game.StopServer();

  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Logo/ButtonMenu"));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Menu/Options"));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Options/Language"));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Language/Languages/EN/Button"));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Language/OK", 1));
  ASSERT_TRUE(game.RunUntilReal([] { return GUIs::instance()->isActiveGUI("No Internet"); }, 60));
  EXPECT_EQ(Prefs::GetString(Prefs::Lang), "PL") << "stored without its narrator";
  engine::Node* message = game.Find("/Canvas/GUIs/No Internet/Message");
  ASSERT_NE(message, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectOnScreen(message->GetComponent<engine::Text>()));

  ASSERT_TRUE(game.Tap("/Canvas/GUIs/No Internet/OK")) << "the message's OK cannot be reached";
  game.world().RunFor(1.5);
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Language/Close")) << "the chooser's close cannot be reached";
  // The options and the menu the parent came through go as they came, with Back.
  for (int i = 0;
       i < 4 && (GUIs::instance()->isActiveGUI("Options") || GUIs::instance()->isActiveGUI("Menu"));
       ++i) {
    game.PressBack();
    game.world().RunFor(1);
  }
  ASSERT_TRUE(game.RunUntil([] { return AtMenuIn("PL"); }, 10));
  EXPECT_TRUE(
      game.PlayUntil([] { return Tessaro::instance()->gdzieJestesmy == GdzieJestesmy::Gra; }, 120))
      << "the child plays on: " << game.playLog();

  std::string error;
  ASSERT_TRUE(game.Restart(error)) << error;
  EXPECT_TRUE(game.RunUntilReal([] { return AtMenuIn("PL"); }, 120))
      << "the next offline start is stuck";
  EXPECT_EQ(CacheFiles(game), cached);
}

// The narrator of the stored language has gone from the cache (cleared, or dropped as
// damaged) and the server is down: the start waits on the loader board, saying so and
// trying again by itself, never behind a black screen; it reaches the stage menu, with
// its narrator, as soon as the server answers.
TEST_F(Network, AStoredLanguageWithoutItsCachedNarratorWaitsOnTheBoardUntilTheServerAnswers) {
  ASSERT_NO_FATAL_FAILURE(FirstStartInPolish());
  const auto cached = CacheFiles(game);
  std::error_code ec;
  ASSERT_GT(fs::remove_all(game.cacheDir() / "tessaro" / "bundles" / "lektor-pl", ec), 0u);
  game.StopServer();

  std::string error;
  ASSERT_TRUE(game.Restart(error)) << error;
  ASSERT_TRUE(game.RunUntilReal([] { return Loader() && Loader()->noInternet; }, 60))
      << "the start went on without its narrator";
  game.world().RunFor(1.5);
  // In the stored language, Polish.
  const std::string status = "Sprawdź połączenie z wifi.", retry = "Ponowna próba";
  ASSERT_NO_FATAL_FAILURE(ExpectLoaderMessage(*Loader(), status, retry));
  game.world().RunFor(8);
  ASSERT_NO_FATAL_FAILURE(ExpectLoaderMessage(*Loader(), status, retry));
  EXPECT_EQ(Tessaro::instance(), nullptr) << "the game scene came without its narrator";

  // Nobody touches anything.
  ASSERT_TRUE(game.RestartServerOnSamePort(error)) << error;
  ASSERT_TRUE(game.RunUntilReal([] { return AtMenuIn("PL"); }, 120)) << "stuck after the server";
  EXPECT_NE(Tessaro::instance()->lektorAssetBundle, nullptr) << "the menu has no narrator";
  EXPECT_FALSE(GUIs::instance()->isActiveGUI("No Internet"));
  EXPECT_EQ(CacheFiles(game).size(), cached.size()) << "the narrator was not cached again";
}

// The tester's server: every answer at a byte a second. The manifests run out of time and
// the cached copies answer; the figure is the real time of the whole start.
TEST_F(Network, ATricklingServerFallsBackToTheCache) {
  ASSERT_NO_FATAL_FAILURE(FirstStartInPolish());
  const auto cached = CacheFiles(game);
  HostileServer hostile;
  hostile.SetRule("*", HostileServer::Trickle(1));
  const double seconds = RestartAgainst(hostile);
  std::printf("start against a trickling server: %.1f s to the stage menu\n", seconds);
  RecordProperty("trickle_start_seconds", std::to_string(seconds));
  EXPECT_EQ(CacheFiles(game), cached);
  EXPECT_TRUE(game.world().HasLog("Failed to download manifest file for obrazki"));
}

// Half-written manifests (no hash line), and the bundles gone from the server: the cached
// copies answer and stay.
TEST_F(Network, ShortManifestsKeepTheCacheAndTheGamePlays) {
  ASSERT_NO_FATAL_FAILURE(FirstStartInPolish());
  const auto cached = CacheFiles(game);
  HostileServer hostile;
  hostile.SetRule("*", HostileServer::Status(404));
  hostile.SetRule("*.manifest", HostileServer::Text("ManifestFileVersion: 0\nCRC: 12345\n"));
  RestartAgainst(hostile);
  EXPECT_EQ(CacheFiles(game), cached) << "the offline copies were removed";
  EXPECT_TRUE(game.world().HasLog("the manifest has no hash"));
}

// A new version of the pictures is announced and cannot be downloaded: the game plays
// the older one it has.
TEST_F(Network, ANewVersionThatCannotBeHadLeavesTheOlderOnePlaying) {
  ASSERT_NO_FATAL_FAILURE(FirstStartInPolish());
  const auto cached = CacheFiles(game);
  HostileServer hostile;
  std::string manifest = test::ReadFileText(GameRun::ContentDir() / "server" / "obrazki.manifest");
  const std::size_t hash = manifest.find("Hash: ") + 6;
  manifest.replace(hash, 32, "0123456789abcdef0123456789abcdef");
  hostile.SetRule("/Tessaro/obrazki.manifest", HostileServer::Text(manifest));
  hostile.SetRule("/Tessaro/obrazki", HostileServer::Status(404));
  RestartAgainst(hostile);
  EXPECT_TRUE(game.world().HasLog("Bundle obrazki: using the cached version"));
  EXPECT_FALSE(GUIs::instance()->isActiveGUI("No Internet"));
  EXPECT_EQ(CacheFiles(game), cached);
}

// A byte of the cached pictures goes bad on the device: the next start notices, fetches
// them again, and no picture is unreadable.
TEST_F(Network, ADamagedCachedBundleIsFetchedAgain) {
  ASSERT_NO_FATAL_FAILURE(FirstStartInPolish());
  fs::path file;
  for (const auto& [path, size] : CacheFiles(game))
    if (path.starts_with("obrazki/")) file = game.cacheDir() / "tessaro" / "bundles" / path;
  ASSERT_FALSE(file.empty());
  std::string bytes = test::ReadFileText(file);
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
  test::WriteFileText(file, bytes);
  ASSERT_EQ(Sent(game, "obrazki"), 1);

  std::string error;
  ASSERT_TRUE(game.Restart(error)) << error;
  ASSERT_TRUE(game.RunUntilReal([] { return AtMenuIn("PL"); }, 120));
  EXPECT_EQ(Sent(game, "obrazki"), 2) << "the damaged copy was used";
  EXPECT_TRUE(game.world().HasLog("is damaged"));
  EXPECT_EQ(test::ReadFileText(file),
            test::ReadFileText(GameRun::ContentDir() / "server" / "obrazki"));
  EXPECT_TRUE(
      game.PlayUntil([] { return Tessaro::instance()->gdzieJestesmy == GdzieJestesmy::Gra; }, 120));
  EXPECT_FALSE(game.world().HasLog("cannot be read"));
}

// The tester's picture bomb: a bundle with a right CRC whose pictures are 17 KB files that
// declare 12000 x 12000 pixels each (the game grew to 22 GB). Each is refused before it
// is decoded, with an error, and the child plays on without those pictures.
TEST_F(Network, PicturesDeclaringGigabytesAreRefusedAndTheGamePlaysOn) {
  const std::vector<std::uint8_t> bomb = test::EncodeBlackPng1Bit(12000, 12000);
  TempFolder folder;
  test::BundleSource source(folder.path / "src");
  int pictures = 0;
  for (const auto& f : fs::directory_iterator(GameRun::ContentDir() / "bundles" / "obrazki"))
    if (f.path().extension() == ".png") {
      source.Text(f.path().filename().string(), std::string(bomb.begin(), bomb.end()));
      ++pictures;
    }
  ASSERT_GT(pictures, 10);
  source.Build(folder.path / "obrazki");
  HostileServer hostile;
  hostile.SetRule("/Tessaro/obrazki",
                  HostileServer::Text(test::ReadFileText(folder.path / "obrazki")));
  hostile.SetRule("/Tessaro/obrazki.manifest",
                  HostileServer::Text(test::ReadFileText(folder.path / "obrazki.manifest")));
  std::string error;
  ASSERT_TRUE(hostile.Start(GameRun::ContentDir() / "server", error)) << error;
  std::string host = hostile.baseUrl();
  host.resize(host.size() - std::string("/Tessaro").size());
  game.UseServer(host);

  ASSERT_TRUE(game.Start(error)) << error;
  EXPECT_TRUE(game.PlayUntil([] { return Tessaro::instance() && Tessaro::instance()->score > 0; },
                             300, "PL"))
      << "the child cannot play: " << game.playLog();
  EXPECT_TRUE(game.world().HasLog("the picture declares 12000 x 12000 pixels"));
}

}  // namespace
