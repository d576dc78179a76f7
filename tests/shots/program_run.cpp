/*
 * Starts a child process with posix_spawn, waits for it by polling and gathers its exit code and
 * output into a ProgramResult. The child writes straight to the output file, which is read back
 * only after the child has ended, so no pipe can fill up and block it. FindOnPath is separate:
 * RunProgram does no PATH search, so args[0] must already be a usable path.
 */
#include "shots/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace test {

namespace {

// An inherited entry is dropped when `extra` has the same name, so the child doesn't see two
// values for it. With A=1 and B=2 inherited and B=3 in `extra`, the result is A=1, B=3.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra)
      if (x.substr(0, x.find('=')) == name) replaced = true;
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, std::chrono::seconds timeout,
                         const std::filesystem::path& outputFile) {
  ProgramResult result;
  if (args.empty()) return result;
  // argv and envp hold raw pointers into these string copies, so the copies must stay alive and
  // unchanged until the spawn. Both arrays end with a null pointer, as posix_spawn requires.
  std::vector<std::string> argStore = args;
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = MergedEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open above: stderr then duplicates the file's descriptor and shares its
  // offset, so the two streams don't overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.output = "cannot run " + args[0];
    return result;
  }
  result.started = true;

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      // After SIGKILL this blocking wait reaps the child, so that no zombie remains and the log is
      // read after its end.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A child ended by a signal has no exit status, so exitCode keeps its -1.
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.output = ReadFile(outputFile);
  return result;
}

std::filesystem::path FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string folders = path;
  std::size_t from = 0;
  while (from <= folders.size()) {
    std::size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(from, to - from)) / name;
    // Empty PATH entries, as in "/bin::/usr/bin", are skipped rather than taken as the current
    // folder. The first match in PATH order wins.
    if (to > from && access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return {};
}

}  // namespace test
