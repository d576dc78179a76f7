/*
 * Runs the game as a child process with stdout and stderr joined in one pipe, and collects what it
 * prints. Output is read only while a caller waits or a run ends: the waiting methods pull bytes
 * from the pipe into one buffer, and the line search moves an offset through it. Ending a run
 * reaps the process first and then drains the pipe, so its last words are kept. A successful new
 * start resets the buffer and the offset.
 */
#include "app/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/test_world.h"

extern char** environ;

namespace test {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Clamped at 0 because a negative timeout would make poll wait without limit.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

GameProcess::~GameProcess() {
  Kill();
  if (out_ >= 0) close(out_);
}

std::filesystem::path GameProcess::Executable() { return TESSARO_GAME_EXECUTABLE; }

std::filesystem::path GameProcess::ContentDir() {
  const char* dir = std::getenv("TESSARO_CONTENT_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

bool GameProcess::Start(const std::vector<std::string>& args,
                        const std::filesystem::path& contentDir, std::string& error) {
  if (running()) {
    error = "already running";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = "no pipe";
    return false;
  }
  // argStore owns the characters argv points into, so it must be complete before the pointers are
  // taken and outlive the spawn.
  std::vector<std::string> argStore = {Executable().string()};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The build tree's generated resources; the content's data files from the sources.
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("TESSARO_RESOURCES_DIR=") && !entry.starts_with("TESSARO_DATA_DIR="))
      envStore.push_back(entry);
  }
  envStore.push_back("TESSARO_RESOURCES_DIR=" + (contentDir / "resources").string());
  envStore.push_back("TESSARO_DATA_DIR=" + (TestWorld::SourceDir() / "data").string());
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies by now; while this write end stayed open, reading would never
  // reach the end of the output.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    pid_ = -1;
    error = "cannot run " + argStore[0];
    return false;
  }
  if (out_ >= 0) close(out_);
  out_ = fds[0];
  output_.clear();
  searched_ = 0;
  return true;
}

int GameProcess::Read(int milliseconds) {
  if (out_ < 0) return -1;
  pollfd p{out_, POLLIN, 0};
  // A closed pipe also wakes poll, and the read then returns 0, so the end of output is told apart
  // from a mere timeout.
  if (poll(&p, 1, milliseconds) <= 0) return 0;
  char buffer[4096];
  const ssize_t n = read(out_, buffer, sizeof buffer);
  if (n <= 0) {
    close(out_);
    out_ = -1;
    return -1;
  }
  output_.append(buffer, static_cast<std::size_t>(n));
  return static_cast<int>(n);
}

void GameProcess::Drain() {
  while (Read(0) > 0) {
  }
}

std::optional<std::string> GameProcess::WaitForLine(std::string_view text, double realSeconds) {
  const auto deadline = After(realSeconds);
  for (;;) {
    // Only whole lines: a line still being written may not hold all of `text` yet.
    for (std::size_t end; (end = output_.find('\n', searched_)) != std::string::npos;) {
      std::string line = output_.substr(searched_, end - searched_);
      // Lines that don't match are passed for good: a later call won't find them, though output()
      // still holds them.
      searched_ = end + 1;
      if (line.find(text) != std::string::npos) return line;
    }
    // Checked only after the buffered lines were searched, so a wait of 0 seconds still finds a
    // line that has already been read.
    if (Clock::now() >= deadline || Read(MillisecondsUntil(deadline)) < 0) return std::nullopt;
  }
}

void GameProcess::Kill() {
  if (!running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  Drain();
}

std::optional<int> GameProcess::Quit(int signal, double realSeconds) {
  if (!running()) return std::nullopt;
  kill(pid_, signal);
  return WaitForExit(realSeconds);
}

std::optional<int> GameProcess::WaitForExit(double realSeconds) {
  if (!running()) return std::nullopt;
  const auto deadline = After(realSeconds);
  int status = 0;
  // The pipe is drained meanwhile, or a talkative program would block on a full pipe.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      Kill();
      return std::nullopt;
    }
    // With the pipe closed Read returns at once, so the sleep keeps this loop from spinning until
    // the process ends.
    if (Read(20) < 0) usleep(20000);
  }
  pid_ = -1;
  Drain();
  // A program ended by a signal has no exit status and gives none, just like a timeout.
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace test
