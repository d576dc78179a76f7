// The whole game, as a child plays it: the two scenes on the generated content, the real
// content server on loopback, touches only. Each test is one story from a start of the
// program to what a parent would check.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/kostka.h"
#include "board/plansza.h"
#include "content/gui_loader.h"
#include "e2e/game_run.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "screens/guis.h"
#include "support/hostile_server.h"

namespace {

using test::GameRun;

bool AtMenu() {
  Tessaro* t = Tessaro::instance();
  return t && t->gdzieJestesmy == GdzieJestesmy::MenuKostki;
}

bool ChooserShown() {
  GUIs* g = GUIs::instance();
  return g && g->isActiveGUI("Language");
}

int UnlockedStages() {
  int n = 0;
  if (Tessaro* t = Tessaro::instance())
    for (const auto& e : t->etapy)
      if (e && e->aktywny) ++n;
  return n;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(std::filesystem::exists(GameRun::ContentDir() / "server"))
        << "the generated content is missing: build the 'content' target";
    ASSERT_TRUE(game.StartServer(error)) << error;
  }
  void TearDown() override {
    // What the game said last tells why a story did not end as it should.
    if (!HasFailure() || !game.running()) return;
    const auto lines = game.world().Messages();
    const std::size_t from = lines.size() > 40 ? lines.size() - 40 : 0;
    std::string tail;
    for (std::size_t i = from; i < lines.size(); ++i) tail += lines[i] + "\n";
    ADD_FAILURE() << "the game's last lines:\n" << tail;
  }
  GameRun game;
};

TEST_F(EndToEnd, AFirstStartShowsTheLanguageChooserAndWaits) {
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_TRUE(game.RunUntilReal(ChooserShown, 60)) << "the chooser never came";
  game.world().RunFor(2);
  EXPECT_EQ(Tessaro::instance()->gdzieJestesmy, GdzieJestesmy::Inicjalizacja);
}

TEST_F(EndToEnd, StageOnePlayedByTouchUnlocksStageTwoAndIsKeptForTheNextStart) {
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_TRUE(game.Play(1, 1200)) << game.playLog();
  EXPECT_NE(game.playLog().find("stage 2 unlocked"), std::string::npos) << game.playLog();
  const int score = Tessaro::instance()->score;
  const int boxes = Tessaro::instance()->goldBoxesScore;
  EXPECT_GT(score, 0);
  EXPECT_GT(boxes, 0);

  ASSERT_TRUE(game.Restart(error)) << error;
  ASSERT_TRUE(game.RunUntilReal(AtMenu, 120)) << "the second start did not reach the menu";
  EXPECT_EQ(UnlockedStages(), 2);
  EXPECT_EQ(Tessaro::instance()->score, score);
  EXPECT_EQ(Tessaro::instance()->goldBoxesScore, boxes);
}

TEST_F(EndToEnd, GoingToTheBackgroundUploadsTheLogToTheServer) {
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_TRUE(game.PlayUntil(AtMenu, 300)) << game.playLog();
  game.world().engine().ApplicationPause(true);
  const auto uploaded = [&] {
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(game.uploads(), ec))
      if (f.is_regular_file() && f.file_size() > 0) return true;
    return false;
  };
  EXPECT_TRUE(game.RunUntilReal(uploaded, 30)) << "no log arrived at the server";
  game.world().engine().ApplicationPause(false);
  EXPECT_TRUE(game.RunUntilReal(AtMenu, 60));
}

// The ground's picture: the word's picture as the board shows it.
engine::Texture* BoardPicture() {
  Tessaro* t = Tessaro::instance();
  if (!t || !t->plansza) return nullptr;
  engine::MeshRenderer* ground = t->plansza->ziemiaMR.get();
  if (!ground && t->plansza->ziemia)
    ground = t->plansza->ziemia->GetComponent<engine::MeshRenderer>();
  const auto material = ground ? ground->material() : nullptr;
  return material ? material->GetTexture("_AlphaTex") : nullptr;
}

// How many of the word's cubes show a letter picture.
int CubesWithTheirLetters() {
  int n = 0;
  if (Tessaro* t = Tessaro::instance())
    for (const auto& k : t->wszystkieKostki) {
      auto* r = k ? k->node()->GetComponent<engine::MeshRenderer>() : nullptr;
      const auto m = r ? r->material() : nullptr;
      if (m && m->GetTexture("_MainTex")) ++n;
    }
  return n;
}

// The child leaves for another app in the middle of a word and comes back: the black cover
// hides the board while the pictures load again, the word's picture and letters are back,
// and the word can still be spelled.
TEST_F(EndToEnd, LeavingInTheMiddleOfAWordAndComingBackTheWordGoesOn) {
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  const auto inPlay = [] {
    Tessaro* t = Tessaro::instance();
    return t && t->gdzieJestesmy == GdzieJestesmy::Gra;
  };
  ASSERT_TRUE(game.PlayUntil(inPlay, 300)) << game.playLog();
  Tessaro* t = Tessaro::instance();
  const std::string word = t->wyraz;
  const int score = t->score;
  const int cubes = static_cast<int>(t->wszystkieKostki.size());
  ASSERT_GT(cubes, 0);
  ASSERT_NE(BoardPicture(), nullptr);
  ASSERT_EQ(CubesWithTheirLetters(), cubes);

  game.world().engine().ApplicationPause(true);
  ASSERT_TRUE(game.RunUntil([&] { return game.world().HasLog("Przejscie do backgroundu"); }, 5));
  game.world().RunFrames(2);
  game.world().engine().ApplicationPause(false);
  GUIs* guis = GUIs::instance();
  ASSERT_NE(guis, nullptr);
  EXPECT_TRUE(guis->isActiveGUI("Black")) << "the board shows before its pictures are back";
  ASSERT_TRUE(game.RunUntilReal(
      [&] { return game.world().HasLog("Powrot z backgroundu") && !guis->isActiveGUI("Black"); },
      60));

  EXPECT_EQ(t->wyraz, word);
  EXPECT_EQ(t->gdzieJestesmy, GdzieJestesmy::Gra);
  EXPECT_NE(BoardPicture(), nullptr);
  EXPECT_EQ(CubesWithTheirLetters(), cubes);
  EXPECT_FALSE(game.world().HasLog("configObrazki.isLoaded = false"));
  // And the word is spelled as if nothing had happened.
  EXPECT_TRUE(game.PlayUntil([&] { return t->score > score; }, 300)) << game.playLog();
}

}  // namespace

namespace {

// The content server is down on a first start: the loader says so; once the server is up
// and the game comes back to the front, it loads and the chooser comes.
TEST(EndToEndOffline, AFirstStartWithoutTheServerSaysNoInternetAndGoesOnAfterAResume) {
  GameRun game;
  std::string error;
  ASSERT_TRUE(game.StartServer(error)) << error;
  game.StopServer();  // the address is known, nobody answers there
  ASSERT_TRUE(game.Start(error)) << error;
  GUI_Loader* loader = nullptr;
  const auto offline = [&] {
    auto* e = engine::Engine::TryGet();
    loader = e ? e->FindObjectOfType<GUI_Loader>(true) : nullptr;
    return loader && loader->noInternet;
  };
  ASSERT_TRUE(game.RunUntilReal(offline, 60)) << "the loader never said it is offline";
  ASSERT_TRUE(loader->text);
  EXPECT_NE(loader->text->text.find("Check your WIFI connection."), std::string::npos)
      << loader->text->text;
  game.world().RunFor(3);
  EXPECT_EQ(Tessaro::instance(), nullptr) << "the game scene came without its bundles";

  ASSERT_TRUE(game.RestartServerOnSamePort(error)) << error;
  game.world().engine().ApplicationPause(true);
  game.world().RunFrames(2);
  game.world().engine().ApplicationPause(false);
  EXPECT_TRUE(game.RunUntilReal(ChooserShown, 120)) << "no chooser after the resume";
}

// The self-playing demo on a first start whose downloads never come: it stops and says it
// is stuck, but only once nothing happened for its while of play and of the wall clock
// both. Headless frames are fast, so a while of play alone passes in a fraction of a
// second, far too soon to tell a dead server from a slow one.
struct StuckCase {
  const char* name;
  // Points the game at a server that never delivers; false with the reason when it cannot.
  std::function<bool(GameRun&, test::HostileServer&, std::string&)> server;
};

void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

class DemoStuck : public ::testing::TestWithParam<StuckCase> {};

TEST_P(DemoStuck, IsReportedOnlyAfterPlayAndRealTimeWithoutProgress) {
  constexpr double kPlaySeconds = 5, kRealSeconds = 3;
  GameRun game;
  test::HostileServer hostile;
  std::string error;
  ASSERT_TRUE(GetParam().server(game, hostile, error)) << error;
  ASSERT_TRUE(game.Start(error)) << error;
  game.playOptions().stuckAfter = kPlaySeconds;
  game.playOptions().stuckAfterReal = kRealSeconds;

  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(game.Play(1, 120)) << game.playLog();
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - started;
  EXPECT_NE(game.playLog().find("demo: stuck: nothing happened"), std::string::npos)
      << game.playLog();
  EXPECT_GE(waited.count(), kRealSeconds) << "stuck before the wall clock's while was over";
  EXPECT_GE(engine::Time::time(), kPlaySeconds);
  EXPECT_EQ(Tessaro::instance(), nullptr) << "the game scene came without its bundles";
}

INSTANTIATE_TEST_SUITE_P(
    ServersThatNeverDeliver, DemoStuck,
    ::testing::Values(StuckCase{"OneThatTrickles",
                                [](GameRun& game, test::HostileServer& hostile,
                                   std::string& error) {
                                  if (!hostile.Start(GameRun::ContentDir() / "server", error))
                                    return false;
                                  hostile.SetRule(
                                      "*", test::HostileServer::Trickle());  // a byte a second
                                  std::string host = hostile.baseUrl();
                                  host.resize(host.size() - std::string("/Tessaro").size());
                                  game.UseServer(host);
                                  return true;
                                }},
                      StuckCase{"OneThatIsDown",
                                [](GameRun& game, test::HostileServer&, std::string& error) {
                                  if (!game.StartServer(error)) return false;
                                  game.StopServer();  // the address is known, nobody answers there
                                  return true;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// One stage played from the menu to its unlock twice, from the same seed: the game says
// the same things and every solved word's cubes end in the same places.
struct StageRecord {
  std::vector<std::string> lines;
  std::vector<std::string> cubesAtEachSuccess;
};

StageRecord PlayStageOnce() {
  StageRecord record;
  GameRun game;
  std::string error;
  EXPECT_TRUE(game.StartServer(error)) << error;
  EXPECT_TRUE(game.Start(error)) << error;
  bool inSuccess = false;
  const auto watch = [&] {
    Tessaro* t = Tessaro::instance();
    const bool now = t && t->gdzieJestesmy == GdzieJestesmy::Sukces;
    if (now && !inSuccess) {
      std::string cubes;
      char buffer[96];
      for (const auto& k : t->wszystkieKostki) {
        if (!k) continue;
        const auto p = k->node()->position();
        std::snprintf(buffer, sizeof buffer, "%s(%.3f %.3f %.3f) ", k->litera.c_str(), p.x, p.y,
                      p.z);
        cubes += buffer;
      }
      record.cubesAtEachSuccess.push_back(cubes);
    }
    inSuccess = now;
    return UnlockedStages() >= 2;
  };
  // Downloads take as many frames as the network needs; from the menu on nothing waits for
  // the network, so the story starts there, from a fixed seed.
  EXPECT_TRUE(game.PlayUntil(AtMenu, 300)) << game.playLog();
  // The clocks too: the story starts at the same game time in both runs.
  EXPECT_TRUE(game.RunUntil([] { return engine::Time::time() >= 60; }, 120));
  engine::Random::InitState(2026);
  const std::size_t before = game.world().Messages().size();
  EXPECT_TRUE(game.PlayUntil(watch, 1200)) << game.playLog();
  const auto lines = game.world().Messages();
  for (std::size_t i = before; i < lines.size(); ++i)
    // The frame-rate meter reads the real clock, the one thing that is not the game's.
    if (lines[i].rfind("fps: ", 0) != 0) record.lines.push_back(lines[i]);
  return record;
}

TEST(EndToEndGolden, AStagePlayedTwiceFromTheSameSeedGoesTheSameWay) {
  const StageRecord first = PlayStageOnce();
  const StageRecord second = PlayStageOnce();
  ASSERT_FALSE(first.cubesAtEachSuccess.empty());
  EXPECT_EQ(first.cubesAtEachSuccess, second.cubesAtEachSuccess);
  ASSERT_EQ(first.lines.size(), second.lines.size());
  for (std::size_t i = 0; i < first.lines.size(); ++i)
    ASSERT_EQ(first.lines[i], second.lines[i]) << "line " << i;
}

}  // namespace
