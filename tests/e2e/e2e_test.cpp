// The whole game, as a child plays it: the two scenes on the generated content, the real
// content server on loopback, touches only. Each test is one story from a start of the
// program to what a parent would check.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "e2e/game_run.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/store/preference_store.h"
#include "screens/guis.h"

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
  ASSERT_TRUE(game.RunUntil(ChooserShown, 60)) << "the chooser never came";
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
  ASSERT_TRUE(game.RunUntil(AtMenu, 120)) << "the second start did not reach the menu";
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
  EXPECT_TRUE(game.RunUntil(uploaded, 30)) << "no log arrived at the server";
  game.world().engine().ApplicationPause(false);
  EXPECT_TRUE(game.RunUntil(AtMenu, 60));
}

}  // namespace
