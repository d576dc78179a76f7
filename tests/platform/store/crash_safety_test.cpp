// Kills a process in the middle of its saves, many times at random moments, and checks the
// file after each kill: every save is there whole or not at all.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child/crash_generation.h"
#include "platform/store/preference_store.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

namespace cg = crash_generation;
using engine::PreferenceStore;

constexpr int kRounds = 40;
constexpr unsigned kSeed = 20240517;
// How long the child saves before it is killed, microseconds.
constexpr int kMaxSavingTimeUs = 30000;

// One run of the child, killed with SIGKILL: what it reported and how it ended.
struct ChildRun {
  std::string output;
  int status = 0;
  bool started = false;
};

bool ReadInto(int fd, std::string& output) {
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  output.append(buffer, static_cast<std::size_t>(n));
  return true;
}

ChildRun RunAndKill(const std::filesystem::path& file, bool waitUntilOpen,
                    std::chrono::microseconds delay) {
  ChildRun run;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  const std::string program = STORE_CRASH_CHILD_PATH;
  const std::string fileArg = file.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(fileArg.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return run;
  }
  run.started = true;
  if (waitUntilOpen) {
    while (run.output.find("open\n") == std::string::npos && ReadInto(fds[0], run.output)) {
    }
  }
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  waitpid(pid, &run.status, 0);
  while (ReadInto(fds[0], run.output)) {
  }
  close(fds[0]);
  return run;
}

// The newest generation the child said it saved; 0 for none.
int LastReportedSave(const std::string& output) {
  std::istringstream lines(output);
  std::string word;
  int last = 0;
  while (lines >> word) {
    if (word == "saved") lines >> last;
  }
  return last;
}

TEST(PreferenceStoreCrashTest, AKilledWriterLeavesEachSaveWholeOrAbsent) {
  TempFolder folder;
  const std::filesystem::path file = folder / "prefs.db";
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delayUs(0, kMaxSavingTimeUs);
  int saved = 0;  // the newest generation known to be in the file

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(kSeed));
    // Every eighth round the kill may land while the child is still opening or creating
    // the file.
    const bool waitUntilOpen = round % 8 != 0;
    const ChildRun run =
        RunAndKill(file, waitUntilOpen, std::chrono::microseconds(delayUs(random)));
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
        << "the child ended on its own: " << run.output;
    ASSERT_EQ(run.output.find("failed"), std::string::npos) << run.output;
    const int reported = LastReportedSave(run.output);
    if (reported > 0) {
      ASSERT_GE(reported, saved);
      saved = reported;
    }

    PreferenceStore store(file);
    ASSERT_TRUE(store.State() == PreferenceStore::OpenState::Opened ||
                store.State() == PreferenceStore::OpenState::Created)
        << "state " << static_cast<int>(store.State());
    // The child may have committed one more save than it lived to report.
    const int found = store.GetInt(cg::kGenerationKey).value_or(0);
    ASSERT_TRUE(found == saved || found == saved + 1)
        << "file holds generation " << found << ", last reported save " << saved;
    if (found == 0) {
      EXPECT_FALSE(store.HasKey(cg::Key(0)));
      EXPECT_FALSE(store.HasKey(cg::kLabelKey));
    } else {
      for (int i = 0; i < cg::kKeyCount; ++i) {
        ASSERT_EQ(store.GetInt(cg::Key(i)), cg::Value(found, i)) << cg::Key(i);
      }
      ASSERT_EQ(store.GetString(cg::kLabelKey), cg::Label(found));
      ASSERT_EQ(store.GetBool(cg::kOddKey), found % 2 == 1);
    }
    saved = found;
  }
  // The test is only worth its time if most kills landed among saves (a loaded machine
  // gets fewer saves into a round, hence the margin).
  EXPECT_GT(saved, kRounds / 4);
}

}  // namespace
