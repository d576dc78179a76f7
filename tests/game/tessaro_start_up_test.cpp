// Start-up to the stage menu and the return from the background, with the main bundles
// served by the real content server on a loopback port.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/asset_config.h"
#include "controller_fixture.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "screens/gui_plansza.h"
#include "support/bundle_source.h"
#include "support/content_server_process.h"
#include "support/temp_folder.h"

namespace {

using L = GdzieJestesmy;

// The folder and the server are static because googletest makes a new fixture object for each
// test. Tests therefore share the uploads folder, and a check on it has to compare with an earlier
// reading.
class StartUpTest : public ControllerTest {
 protected:
  // One server for the suite: three small bundles named as the game's main ones.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempFolder>();
    const std::filesystem::path root = *folder_ / "root";
    for (const char* name : {"obrazki", "sprites", "textures"}) {
      test::BundleSource source(*folder_ / "src" / name);
      source.Picture("kot.png", 4, 4, {200, 0, 0, 255}).Picture("K.png", 4, 4, {0, 0, 200, 255});
      source.Build(root / name);
    }
    server_ = std::make_unique<test::ContentServerProcess>();
    std::string error;
    // A failed start is only recorded here. SetUp then fails each test with the stored message,
    // and none of them runs without a server.
    if (!server_->Start({root, *folder_ / "uploads"}, error)) {
      startError_ = error;
      server_.reset();
    }
  }
  static void TearDownTestSuite() {
    // The server goes first, since it serves from this folder and writes its uploads into it.
    server_.reset();
    folder_.reset();
  }
  void SetUp() override {
    ControllerTest::SetUp();
    ASSERT_TRUE(server_) << startError_;
    // Set before any scene is loaded, so that start-up already asks the local server for its
    // bundles.
    Tessaro::myServerAndroid = server_->baseUrl();
  }

  // The scene with a language stored, run until start-up reaches the stage menu.
  void StartToMenu(const std::function<void()>& prefs = {}) {
    // The language is stored through the callback and not after Load() returns, so start-up finds
    // it and does not stop at the language screen.
    ASSERT_NO_FATAL_FAILURE(Load(0.02, [&] {
      Prefs::SetString(Prefs::Lang, "PL");
      if (prefs) prefs();
    }));
    // The bundles come from another process, so this waits in real time; stepping the game's clock
    // alone would not make them arrive.
    ASSERT_TRUE(RunUntilReal([&] { return tessaro->gdzieJestesmy == L::MenuKostki; }))
        << "start-up did not reach the stage menu";
  }

  static inline std::unique_ptr<TempFolder> folder_;
  static inline std::unique_ptr<test::ContentServerProcess> server_;
  static inline std::string startError_;
};

TEST_F(StartUpTest, StartUpLoadsTheBundlesAndOpensTheStageMenu) {
  ASSERT_NO_FATAL_FAILURE(StartToMenu([] { Prefs::SetString("PL-2", "1X____"); }));
  EXPECT_TRUE(world().HasLog("LoadMainAssetBundles() finished"));
  // This scene has no language controller: the switch is skipped with an error.
  EXPECT_TRUE(
      world().HasLog("Tessaro: no LanguageController in the scene; the language PL is "
                     "not switched"));
  EXPECT_EQ(engine::Time::targetFrameRate(), 120);
  // Only PL-2 was stored, so stage 1 is unlocked without a string of its own.
  EXPECT_TRUE(Stage(1)->aktywny);
  EXPECT_TRUE(Stage(2)->aktywny);
  EXPECT_EQ(tessaro->currEtap.get(), Stage(2));
  EXPECT_TRUE(world().HasLog("wlacz muzyke"));
  EXPECT_TRUE(world().HasLog("wlacz lektora"));
  EXPECT_TRUE(tessaro->cameraMenu->enabled());
  EXPECT_FALSE(tessaro->cameraPlansza->enabled());
  EXPECT_FALSE(Node("/Board")->activeSelf());
  EXPECT_TRUE(Node("/Menu")->activeSelf());
  EXPECT_TRUE(Node("/CanvasWordSpaceMenu")->activeSelf());
  for (const char* screen : {"Score", "Logo", "Vignette"})
    EXPECT_TRUE(ScreenShown(screen)) << screen;

  // The rig drives in from 5 units back over 3 s; the black cover fades out over 1 s.
  EXPECT_NEAR(tessaro->touchController->position().z, -13.3f, 0.2f);
  world().RunFor(3.1);
  EXPECT_NEAR(tessaro->touchController->position().z, -8.3f, 1e-3f);
  EXPECT_FALSE(ScreenShown("Black"));
}

TEST_F(StartUpTest, StoredMutesAreLoggedAtStartUp) {
  ASSERT_NO_FATAL_FAILURE(StartToMenu([] {
    Prefs::SetBool(Prefs::MusicMuted, true);
    Prefs::SetBool(Prefs::VoiceOverMuted, true);
  }));
  EXPECT_TRUE(world().HasLog("Wylacz muzyke"));
  EXPECT_TRUE(world().HasLog("Wylacz lektora"));
  // "Wylacz muzyke" does not contain this text, so the mute message cannot match it by accident.
  EXPECT_FALSE(world().HasLog("wlacz muzyke"));
}

TEST_F(StartUpTest, TheReturnFromTheBackgroundWaitsForARunningLoadBehindTheBlackScreen) {
  ASSERT_NO_FATAL_FAILURE(StartToMenu());
  world().engine().ApplicationPause(true);
  world().RunFrames(2);
  EXPECT_TRUE(world().HasLog("Zapisanie stanu gry:"));
  ASSERT_TRUE(tessaro->configObrazki);
  // Going away unloads the bundles but keeps their config objects, which the return then loads
  // again.
  EXPECT_FALSE(tessaro->configObrazki->isLoaded);

  // A load that was still running when the game went away holds the return back.
  bool release = false;
  tessaro->taskLoadMainAssetBundles = engine::Task(
      [](const bool* r) -> engine::Routine {
        // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
        // frame, while captures would stay in the temporary lambda and be gone by the time the
        // routine resumes.
        co_await engine::WaitUntil{[r] { return *r; }};
      }(&release),
      true, tessaro);
  world().engine().ApplicationPause(false);
  // Both the flag and the black screen are set within the call, before any frame runs, so the
  // unloaded pictures are not shown.
  EXPECT_TRUE(tessaro->wracamZBackgroundu);
  EXPECT_TRUE(ScreenShown("Black"));
  // After a whole second the return has begun, as its log line shows, but it is still held by the
  // load and has not loaded any pictures.
  world().RunFor(1);
  EXPECT_TRUE(world().HasLog("Powrot z backgroundu"));
  EXPECT_TRUE(tessaro->wracamZBackgroundu);
  EXPECT_TRUE(ScreenShown("Black"));
  EXPECT_FALSE(tessaro->configObrazki->isLoaded);

  release = true;
  // The bundles are fetched again, so this also waits in real time.
  ASSERT_TRUE(RunUntilReal([&] { return !tessaro->wracamZBackgroundu; }));
  EXPECT_TRUE(tessaro->configObrazki->isLoaded);
  EXPECT_TRUE(tessaro->configSprites->isLoaded);
  EXPECT_FALSE(world().HasLog("configObrazki.isLoaded = false"));
  // Leaves time for the 1 s fade of the cover, which starts only once the return is over.
  world().RunFor(1.1);
  EXPECT_FALSE(ScreenShown("Black"));
}

// Bytes the server has received as log uploads so far.
std::uintmax_t UploadedBytes(const std::filesystem::path& uploads) {
  std::uintmax_t total = 0;
  std::error_code ec;
  // A folder that is not there counts as no uploads and not as an error.
  if (!std::filesystem::is_directory(uploads, ec)) return 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(uploads, ec))
    if (f.is_regular_file(ec)) total += f.file_size(ec);
  return total;
}

TEST_F(StartUpTest, GoingAwayUploadsTheLogExceptDuringStartUpOrThroughAQuitButton) {
  enum class Away { Background, Quit, QuitButton };
  struct Case {
    const char* name;
    bool atMenu;
    Away how;
    bool uploads;
  };
  const Case cases[] = {
      {"background at the menu", true, Away::Background, true},
      {"background during start-up", false, Away::Background, false},
      {"quit at the menu", true, Away::Quit, true},
      {"quit button", true, Away::QuitButton, false},
  };
  const std::filesystem::path uploads = *folder_ / "uploads";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.atMenu) {
      ASSERT_NO_FATAL_FAILURE(StartToMenu());
    } else {
      ASSERT_NO_FATAL_FAILURE(Load());
    }
    // Taken after start-up, so that uploads from earlier rows are not counted as this row's.
    const std::uintmax_t before = UploadedBytes(uploads);
    switch (c.how) {
      case Away::Background:
        world().engine().ApplicationPause(true);
        break;
      case Away::QuitButton:
        guis->Get("Options")->GetComponent<GUIplansza>()->Quit();
        // The button only marks the quit; the same quit event as in the next case has to follow,
        // so the two rows differ by the button alone.
        [[fallthrough]];
      case Away::Quit:
        world().engine().ApplicationQuit();
        break;
    }
    // Ends as soon as the total grows. A row that expects no upload spends the full 0.8 s, so a
    // late upload within that time would still be caught.
    const bool grew = RunUntilReal([&] { return UploadedBytes(uploads) > before; }, 0.8);
    EXPECT_EQ(grew, c.uploads);
  }
}

}  // namespace
