// The loader scene (data/scenes/loader.json) against the real content server: a first
// start, a language change, a second start in one run, and the retries after a failure.
#include "content/gui_loader.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "content/asset_bundle_manager.h"
#include "game/prefs.h"
#include "language_fixture.h"
#include "platform/assets/bundle_cache.h"
#include "platform/core/scene_file.h"
#include "platform/core/time.h"
#include "platform/net/reachability.h"
#include "platform/render/sprite.h"
#include "support/bundle_source.h"

namespace {

using langtest::LanguageWorld;
using langtest::ServerContent;
namespace fs = std::filesystem;

// Fixture for the loader scene. Each test stores preferences, sets up the server or the network
// state, calls LoadLoader and then drives frames through RunToGame. The loader counts as finished
// when the active scene is the one registered here as "game".
class GuiLoaderTest : public LanguageWorld {
 protected:
  void SetUp() override {
    LanguageWorld::SetUp();
    const fs::path game = folder.path / "game.json";
    test::WriteFileText(game, R"({"name": "game", "nodes": [{"name": "GameMarker"}]})");
    // The loader's own scene is loaded at index 0, and this one-node scene takes index 1. A test
    // sees the takeover from the name "game" alone, so no real game data is needed.
    world.engine().RegisterScene(1, "game", engine::SceneFile::Builder(game.string()));
  }
  // The assertions here only leave this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  // Without that, a test would go on with an unset loader.
  void LoadLoader() {
    std::string error;
    const std::string path = (test::TestWorld::SourceDir() / "data/scenes/loader.json").string();
    ASSERT_TRUE(world.LoadSceneFile(path, &error, 0)) << error;
    loader = world.engine().FindObjectOfType<GUI_Loader>(true);
    ASSERT_NE(loader, nullptr);
  }
  bool GameSceneActive() {
    return world.engine().activeScene() && world.engine().activeScene()->name() == "game";
  }
  // Frames until the game scene takes over; `each` runs after every frame while the
  // loader is there.
  bool RunToGame(const std::function<void()>& each = {}) {
    // `each` runs inside the condition, before the scene is checked, so it sees the loader's state
    // on every frame up to the change of scene.
    return RunUntilReal(
        [&] {
          // The loader goes away with its scene, and its Ref then reads as false. Without this
          // check `each` would use a dead component on the frame when the game takes over.
          if (each && loader) each();
          return GameSceneActive();
        },
        60);
  }
  // A null image or one with no sprite gives an empty string, so a missing picture shows up as a
  // failed comparison and not as a crash.
  static std::string SpriteName(const engine::Image* image) {
    return image && image->sprite ? image->sprite->name : std::string();
  }
  engine::Ref<GUI_Loader> loader;
};

TEST_F(GuiLoaderTest, AFirstStartEmptiesTheCacheShowsTheLogoAndEveryPictureOnce) {
  ServerContent content;
  StartServer(content);
  // The old bundle is put into the cache before the loader exists and must be gone after one frame
  // of it.
  const fs::path stale = engine::BundleCache::Root() / "stale-bundle" / "old";
  fs::create_directories(stale);
  test::WriteFileText(stale / "__data", "old");

  ASSERT_NO_FATAL_FAILURE(LoadLoader());
  world.RunFrames(1);
  EXPECT_FALSE(fs::exists(stale)) << "a first start begins with nothing cached";
  EXPECT_TRUE(loader->isFreshStart);
  EXPECT_EQ(SpriteName(loader->slideShow.get()), "LogoStudio");
  EXPECT_TRUE(loader->slideShow->node()->activeSelf());
  EXPECT_FALSE(loader->obrazekTytulowy->node()->activeSelf());
  EXPECT_TRUE(loader->planszaVantor->activeSelf());
  EXPECT_FALSE(loader->planszaLoader->activeSelf());
  EXPECT_TRUE(world.HasLog("Prefs.Lang.GetString()="));

  // The slide show: every change of its picture, with the time it came.
  std::vector<std::pair<std::string, double>> shown;
  // Starts true and can only turn false, so one frame without the board is enough to fail the
  // test, even if the board comes back afterwards.
  bool boardAfterFourSeconds = true;
  const bool reached = RunToGame([&] {
    const std::string name = SpriteName(loader->slideShow.get());
    // Only changes are recorded. A picture held for several frames gives one entry, while a
    // picture that comes back after another gives a second entry and breaks the comparison with
    // the expected list.
    if (name != "LogoStudio" && (shown.empty() || shown.back().first != name))
      shown.emplace_back(name, engine::Time::time());
    // The limit is 3.9 and not 4, which leaves a tenth of a second for the frame on which the
    // board goes.
    if (engine::Time::time() < 3.9 && !loader->planszaVantor->activeSelf())
      boardAfterFourSeconds = false;
  });
  ASSERT_TRUE(reached) << ::testing::PrintToString(world.Messages());
  EXPECT_TRUE(boardAfterFourSeconds) << "the company board stays 4 s";
  std::vector<std::string> names;
  for (const auto& [name, at] : shown) names.push_back(name);
  // A copy is sorted, because `names` must keep the order of showing for the shuffle check below.
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> expected = content.pictures;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected) << "every picture once: " << ::testing::PrintToString(names);
  EXPECT_NE(names, content.pictures) << "in a shuffled order";
  // Starts at 1 because each picture is measured against the one before it. Changes fall on
  // frames, so 0.1 s has some slack: pictures at 4.50 and 4.61 pass, while 4.50 and 4.63 fail.
  for (std::size_t i = 1; i < shown.size(); ++i)
    EXPECT_NEAR(shown[i].second - shown[i - 1].second, 0.1, 0.021) << shown[i].first;
  EXPECT_TRUE(world.HasLog("Wczytany asset bundle: textures"));
}

TEST_F(GuiLoaderTest,
       ALanguageChangeShowsTheTitleAtOnceSkipsTheBoardAndDownloadsAndWaitsForTheJingle) {
  Prefs::SetString(Prefs::Lang, "PL");
  // The flag selects this path. With Lang alone the loader shows the company board, as the second
  // start below does. Both keys must be stored before the scene is loaded.
  Prefs::SetBool(Prefs::ChangingLanguage, true);
  Prefs::Save();
  ASSERT_NO_FATAL_FAILURE(LoadLoader());
  world.RunFrames(1);
  EXPECT_EQ(SpriteName(loader->obrazekTytulowy.get()), "TessaroTytulPL");
  EXPECT_TRUE(loader->obrazekTytulowy->node()->activeSelf());
  EXPECT_FALSE(loader->slideShow->node()->activeSelf());
  EXPECT_TRUE(loader->planszaLoader->activeSelf());
  EXPECT_EQ(world.playedClips().Count("zintaro-PL"), 1);
  // Copied now, because the loader is gone by the time the game scene is active and the timing is
  // compared.
  const float clipLength = loader->clipLength;
  EXPECT_GE(clipLength, 3);

  bool boardShown = false;
  double at09 = -1;
  float loadStarted = 0;
  ASSERT_TRUE(RunToGame([&] {
    boardShown = boardShown || loader->planszaVantor->activeSelf();
    // Overwritten on every frame, so after the run it holds the last value the loader had before
    // its scene went.
    loadStarted = loader->time;
    // The negative start value means "not seen yet" and keeps the first moment only. The small
    // margin accepts a bar whose float value lands just under 0.9.
    if (at09 < 0 && loader->progressBar->value() >= 0.9f - 1e-6f) at09 = engine::Time::time();
  }));
  EXPECT_FALSE(boardShown);
  EXPECT_FALSE(world.HasLog("Downloading bundle"));
  EXPECT_FALSE(world.HasLog("LoadAssetBundle"));
  ASSERT_GT(at09, 0);
  // The bar gets to 0.9 as the jingle ends, at least 3 s after the scene load started.
  EXPECT_NEAR(at09 - loadStarted, clipLength, 2 * world.dt());
}

TEST_F(GuiLoaderTest, ASecondStartInOneRunSkipsTheKnownBundles) {
  StartServer();
  ASSERT_NO_FATAL_FAILURE(LoadLoader());
  ASSERT_TRUE(RunToGame());
  ASSERT_EQ(world.CountLogs("Downloading bundle"), 3);

  // The chooser stores a language once its narrator is there.
  bool narrator = false;
  // The failure callback is empty, so a failed download leaves `narrator` false and shows up as a
  // timeout in the wait below.
  AssetBundleManager::instance()->LoadAssetBundle(
      Base(), "lektor-pl", [&](engine::AssetBundle*) { narrator = true; }, [] {}, true);
  ASSERT_TRUE(RunUntilReal([&] { return narrator; }));
  Prefs::SetString(Prefs::Lang, "PL");
  Prefs::Save();
  // The first start logged three downloads. Without clearing them, the check that nothing is
  // downloaded now would fail on those old lines.
  world.ClearLogs();
  world.engine().LoadScene(0);
  world.RunFrames(2);
  // The Ref still belongs to the first loader, which was replaced along with its scene, so the new
  // one has to be looked up.
  loader = world.engine().FindObjectOfType<GUI_Loader>(true);
  ASSERT_TRUE(loader);
  EXPECT_TRUE(loader->planszaVantor->activeSelf());
  bool slides = false;
  ASSERT_TRUE(RunToGame([&] { slides = slides || loader->slideShow->node()->activeSelf(); }));
  EXPECT_FALSE(slides);
  EXPECT_FALSE(world.HasLog("Downloading bundle"));
  EXPECT_TRUE(world.HasLog("Bundle textures Already Loaded"));
  EXPECT_EQ(world.CountLogs("Wczytany asset bundle: textures"), 1);
}

TEST_F(GuiLoaderTest, AFirstStartWithoutNetworkWaitsForTheResume) {
  StartServer();
  engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
  ASSERT_NO_FATAL_FAILURE(LoadLoader());
  world.RunFor(5);
  EXPECT_EQ(loader->text->text, "NO INTERNET");
  EXPECT_TRUE(loader->noInternet);
  EXPECT_FALSE(world.HasLog("Downloading bundle"));

  engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  world.engine().ApplicationPause(true);
  EXPECT_TRUE(world.HasLog("Przejscie do backgroundu"));
  // No frame runs between the resume and the next check, so the flag must be cleared within the
  // pause call itself.
  world.engine().ApplicationPause(false);
  EXPECT_FALSE(loader->noInternet);
  ASSERT_TRUE(RunToGame());
  EXPECT_EQ(world.CountLogs("Downloading bundle"), 3);
}

TEST_F(GuiLoaderTest, AResumeAfterAFailedDownloadAsksForTheBundleAgain) {
  ServerContent content;
  // Only the textures bundle is withheld. The others arrive, which is why the retry below must
  // cost exactly one download.
  content.withTextures = false;
  StartServer(content);
  ASSERT_NO_FATAL_FAILURE(LoadLoader());
  ASSERT_TRUE(RunUntilReal([&] { return loader->noInternet; }));
  EXPECT_EQ(loader->text->text, "Check your WIFI connection.");
  EXPECT_TRUE(world.HasLog("Nie udalo sie wczytac AssetBundle!!!!"));
  world.RunFor(2);
  EXPECT_FALSE(GameSceneActive()) << "the loader waits for the bundle";

  content.withTextures = true;
  // The bundles are rebuilt while the server keeps running, so nothing but the loader's own
  // request can bring the missing one.
  BuildBundles(content);
  world.ClearLogs();
  world.engine().ApplicationPause(true);
  world.engine().ApplicationPause(false);
  ASSERT_TRUE(RunToGame()) << ::testing::PrintToString(world.Messages());
  EXPECT_EQ(world.CountLogs("Downloading bundle"), 1) << "only the failed one";
  EXPECT_TRUE(world.HasLog("Wczytany asset bundle: textures"));
}

// What the child sees while the loader waits: the loader board with the status and the
// retry line on it, nothing black over them.
void ExpectMessageShown(const GUI_Loader& loader, const std::string& status) {
  // Checks the whole hierarchy, since a board that is active under an inactive parent would not be
  // on the screen.
  EXPECT_TRUE(loader.planszaLoader->activeInHierarchy()) << "the board under the message";
  EXPECT_FALSE(loader.planszaVantor->activeInHierarchy());
  // The black picture may stay active if it is all but transparent, or opaque if it is inactive.
  // Only both together would cover the message.
  EXPECT_FALSE(loader.forgroundBlack->node()->activeInHierarchy() &&
               loader.forgroundBlack->color.a > 0.01f)
      << "black over the message";
  EXPECT_TRUE(loader.text->node()->activeInHierarchy());
  EXPECT_EQ(loader.text->text, status);
  EXPECT_TRUE(loader.textRetry->node()->activeInHierarchy());
}

TEST_F(GuiLoaderTest, AFirstStartWithoutNetworkSaysSoAndGoesOnByItselfOnceThereIsOne) {
  StartServer();
  engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
  ASSERT_NO_FATAL_FAILURE(LoadLoader());
  world.RunFor(0.5);
  ExpectMessageShown(*loader, "NO INTERNET");
  EXPECT_EQ(SpriteName(loader->slideShow.get()), "LogoStudio");
  // The retry line counts down and tries, again and again.
  std::vector<std::string> lines;
  // Nine seconds are sampled frame by frame and only changes of the line are kept. A text that
  // stays for fifty frames counts once, so the count below is of tries and not of frames.
  for (double t = 0; t < 9; t += world.dt()) {
    world.RunFrames(1);
    if (lines.empty() || lines.back() != loader->textRetry->text)
      lines.push_back(loader->textRetry->text);
  }
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Trying again..."), 2)
      << ::testing::PrintToString(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Trying again in 3 s"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Trying again in 1 s"), lines.end());
  ExpectMessageShown(*loader, "NO INTERNET");
  EXPECT_FALSE(world.HasLog("Downloading bundle"));

  // The network comes back; nobody touches anything.
  engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  bool boardAgain = false;
  ASSERT_TRUE(RunToGame([&] { boardAgain = boardAgain || loader->planszaVantor->activeSelf(); }))
      << ::testing::PrintToString(world.Messages());
  EXPECT_FALSE(boardAgain) << "the company board does not come back after the message";
  // Three is the number for a plain first start, so the tries made offline did not begin any
  // download.
  EXPECT_EQ(world.CountLogs("Downloading bundle"), 3);
}

TEST_F(GuiLoaderTest, AFailedBundleIsAskedForAgainEveryFewSecondsUntilTheServerHasIt) {
  ServerContent content;
  content.withTextures = false;
  StartServer(content);
  ASSERT_NO_FATAL_FAILURE(LoadLoader());
  ASSERT_TRUE(RunUntilReal([&] { return loader->noInternet; }));
  ExpectMessageShown(*loader, "Check your WIFI connection.");
  // Taken after the first request has failed. The third request is then two full waits away, which
  // gives the bound of 2 * kRetrySeconds below; a retry on every frame would get there far sooner.
  const double failedAt = engine::Time::time();
  ASSERT_TRUE(RunUntilReal([&] { return world.CountLogs("Downloading bundle textures") >= 3; }))
      << "no retries by itself";
  EXPECT_GT(engine::Time::time() - failedAt, 2 * GUI_Loader::kRetrySeconds)
      << "a retry every few seconds, not every frame";
  EXPECT_FALSE(GameSceneActive());

  content.withTextures = true;
  BuildBundles(content);
  // No pause or resume here: the loader's next retry has to find the bundle by itself.
  ASSERT_TRUE(RunToGame()) << ::testing::PrintToString(world.Messages());
  EXPECT_TRUE(world.HasLog("Wczytany asset bundle: textures"));
}

}  // namespace

namespace {

// The loader speaks the stored language before the game scene (and the languages' nodes)
// exist: its caption and its status line come from that language's file.
TEST_F(GuiLoaderTest, TheCaptionAndTheStatusLineAreInTheStoredLanguage) {
  struct Case {
    const char* lang;  // stored, or empty on a first start
    const char* caption;
    const char* status;
  };
  const Case cases[] = {{"", "presents", "NO INTERNET"},
                        {"DE", "präsentiert", "KEIN INTERNET"},
                        {"PL", "przedstawia", "BRAK INTERNETU"},
                        {"FR", "présente", "PAS D'INTERNET"},
                        {"ES", "presenta", "SIN INTERNET"}};
  StartServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // Each case starts from empty preferences, or the language of the previous row would still be
    // stored.
    Prefs::DeleteAll();
    // The first row stores no key at all, which is what makes it a first start; its expected texts
    // are the English ones.
    if (*c.lang) Prefs::SetString(Prefs::Lang, c.lang);
    // Offline, so that a stored language's start says so too.
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    ASSERT_NO_FATAL_FAILURE(LoadLoader());
    ASSERT_NE(loader->podpis.get(), nullptr);
    EXPECT_EQ(loader->podpis->text, c.caption);
    world.RunFor(1);
    // A first start is checked by the line on the screen. With a stored language the text is asked
    // from LoaderText directly, so those rows test the lookup.
    if (!*c.lang) {
      EXPECT_EQ(loader->text->text, c.status);
    } else {
      EXPECT_EQ(GUI_Loader::LoaderText("loaderNoInternet", "?"), c.status);
    }
  }
}

}  // namespace
