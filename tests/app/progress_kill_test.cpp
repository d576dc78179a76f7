// The real program killed (SIGKILL: no quit, no save of its own) right after the child
// finished a word or unlocked a stage, then started again on the same folders: everything
// the child had finished is still there, in the preferences file and in the stage menu the
// game shows after the restart.
//
// TESSARO_KILL_ROUNDS=N adds N kills at random moments (seed in the output).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/game_process.h"
#include "platform/store/preference_store.h"
#include "support/content_server_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Real seconds a run may take to its next line (sanitizers on a loaded machine).
constexpr double kLineWait = 180;
constexpr int kStages = 12;

// What the child has finished, by the demo's reports. The game saves before the demo can
// see a word spelled or a stage unlocked, so whatever was reported must be stored. A word
// counts as solved from the start of its celebration, before its points are counted and
// reported: a kill during the celebration keeps that word too.
struct Finished {
  int score = 0;
  int goldBoxes = 0;
  std::set<int> unlocked = {1};
  std::map<int, std::set<std::string>> solved;  // stage -> its spelled words
  // The word on the board when the run ended, if it was not reported spelled.
  int openStage = 0;
  std::string openWord;

  void Read(const std::string& output) {
    static const std::regex entered(R"(demo: stage (\d+) entered)");
    static const std::regex heard(R"re(demo: word heard: "(.*)" \((\d+) fields\))re");
    static const std::regex spelled(R"re(demo: word spelled: "(.*)", (\d+) points)re");
    static const std::regex unlock(R"(demo: stage (\d+) unlocked)");
    std::istringstream lines(output);
    int stage = 0, fields = 0;
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
      if (std::regex_search(line, m, entered)) {
        stage = std::stoi(m[1]);
      } else if (std::regex_search(line, m, heard)) {
        fields = std::stoi(m[2]);
        openStage = stage;
        openWord = m[1];
      } else if (std::regex_search(line, m, spelled)) {
        solved[stage].insert(m[1]);
        score += std::stoi(m[2]);
        goldBoxes += fields;  // one box per letter
        openWord.clear();
      } else if (std::regex_search(line, m, unlock)) {
        unlocked.insert(std::stoi(m[1]));
      }
    }
  }

  std::string MenuLine() const {
    return "stages unlocked: " + std::to_string(unlocked.size()) +
           ", score: " + std::to_string(score);
  }
};

void ExpectStored(const fs::path& prefsFile, Finished& f) {
  engine::PreferenceStore store(prefsFile);
  // At least the reported points: a firefly caught on the later stages adds one that the
  // demo does not report, and the store holds it from the next save on.
  const int score = store.GetInt("Score").value_or(-1);
  EXPECT_GE(score, f.score);
  if (score > f.score) f.score = score;
  EXPECT_EQ(store.GetInt("GoldBoxes").value_or(-1), f.goldBoxes);
  std::set<int> opened;
  for (int stage = 1; stage <= kStages; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const std::string s = store.GetString("PL-" + std::to_string(stage)).value_or("");
    ASSERT_FALSE(s.empty());
    // Open in the file; or opened at every start by the finished stage before it, which
    // the demo may not have seen yet.
    if (!opened.contains(stage)) {
      EXPECT_EQ(s[0] == '1', f.unlocked.contains(stage)) << s;
    }
    std::set<std::string>& words = f.solved[stage];
    const auto stored = static_cast<std::size_t>(std::count(s.begin(), s.end(), 'X'));
    const bool celebrated = stage == f.openStage && !f.openWord.empty() &&
                            !words.contains(f.openWord) && stored == words.size() + 1;
    if (celebrated) words.insert(f.openWord);  // the next run skips it, as solved
    EXPECT_EQ(stored, words.size()) << s;
    // Killed between a stage's last word and the unlock: the next start opens the next one.
    const bool open = s[0] == '1' || opened.contains(stage);
    if (open && stored + 1 == s.size() && stage < kStages) opened.insert(stage + 1);
  }
  f.unlocked.insert(opened.begin(), opened.end());
  f.openWord.clear();
}

class ProgressKill : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(test::GameProcess::ContentDir() / "server"))
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    test::ContentServerProcess::Options o;
    o.root = test::GameProcess::ContentDir() / "server";
    o.uploads = folder.path / "uploads";
    std::string error;
    ASSERT_TRUE(server.Start(o, error)) << error;
  }

  // Starts the program on the test's folders and waits for its stage menu; the line the
  // menu was shown with.
  std::string StartToMenu() {
    std::string error;
    EXPECT_TRUE(game.Start({"--headless", "--demo", "2", "--language", "PL", "--server",
                            server.baseUrl(), "--data-dir", (folder.path / "data").string(),
                            "--cache-dir", (folder.path / "cache").string()},
                           test::GameProcess::ContentDir(), error))
        << error;
    return game.WaitForLine("demo: stage menu shown", kLineWait).value_or("");
  }

  // Kills the program and checks what it kept.
  void KillAndCheck() {
    game.Kill();
    finished.Read(game.output());
    ExpectStored(folder.path / "data" / engine::PreferenceStore::kFileName, finished);
    const std::string menu = StartToMenu();
    EXPECT_NE(menu.find(finished.MenuLine()), std::string::npos)
        << menu << "\nthe last run:\n"
        << game.output().substr(game.output().size() > 3000 ? game.output().size() - 3000 : 0);
  }

  TempFolder folder;
  test::ContentServerProcess server;
  test::GameProcess game;
  Finished finished;
};

struct KillPoint {
  const char* name;
  const char* after;  // the demo's line the kill follows at once
  int nth;            // in this run
};

TEST_F(ProgressKill, EveryFinishedWordAndUnlockOutlivesAKill) {
  const KillPoint kills[] = {
      {"AfterTheFirstWord", "demo: word spelled", 1},
      {"AfterTwoMoreWords", "demo: word spelled", 2},
      {"RightAfterTheUnlock", "unlocked", 1},
      {"AfterAWordOfTheNewStage", "demo: word spelled", 1},
  };
  ASSERT_NE(StartToMenu().find(finished.MenuLine()), std::string::npos) << game.output();
  for (const KillPoint& k : kills) {
    SCOPED_TRACE(k.name);
    for (int i = 0; i < k.nth; ++i)
      ASSERT_TRUE(game.WaitForLine(k.after, kLineWait)) << game.output();
    KillAndCheck();
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(finished.unlocked.contains(2));
  EXPECT_EQ(finished.solved[1].size(), 6u);

  const char* rounds = std::getenv("TESSARO_KILL_ROUNDS");
  const int extra = rounds ? std::atoi(rounds) : 0;
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::mt19937 random(seed);
  // Somewhere in the play of a word or its celebration (a word takes 1 to 3 s here).
  std::uniform_int_distribution<int> delayMs(0, 3000);
  for (int round = 0; round < extra; ++round) {
    SCOPED_TRACE("random kill " + std::to_string(round) + ", seed " + std::to_string(seed));
    if (!game.WaitForLine("demo: word heard", kLineWait)) break;  // the demo is done
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    KillAndCheck();
    if (HasFatalFailure()) return;
  }
  if (extra > 0) {
    std::size_t words = 0;
    for (const auto& [stage, spelled] : finished.solved) words += spelled.size();
    std::printf("%d kills at random moments: %zu words and %zu stages unlocked kept, score %d\n",
                extra, words, finished.unlocked.size(), finished.score);
  }
  game.Kill();
}

}  // namespace
