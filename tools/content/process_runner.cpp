/*
 * Starts a program directly with posix_spawnp, collects its output through one pipe until end of
 * file, then waits for its exit code. A failed start leaves exitCode at -1 with the reason in
 * output; an empty argv gives -1 and no text. Describe and Exists start nothing.
 */
#include "process_runner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace contentgen {

ProcessRunner::Result ProcessRunner::Run(const std::vector<std::string>& argv) {
  Result result;
  if (argv.empty()) return result;
  int pipeFds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the dup2 copies on its
  // standard output and error stay open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.output = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so rc and not errno explains a failure.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading, or read would never see end of file.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    result.output = argv[0] + ": " + std::strerror(rc);
    return result;
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n > 0) {
      // Only the start of a chatty tool's output is worth showing.
      if (result.output.size() < 16384) result.output.append(buf, static_cast<std::size_t>(n));
      // Reading goes on past the limit, since a child facing a full pipe would block and never
      // exit.
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(pipeFds[0]);
  int status = 0;
  // A wait interrupted by a signal is retried; otherwise status would stay 0 and read as a
  // successful exit.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ProcessRunner::Describe(const std::vector<std::string>& argv) {
  std::ostringstream out;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i) out << ' ';
    const bool quote = argv[i].find_first_of(" \t'\"") != std::string::npos || argv[i].empty();
    if (quote) {
      out << '\'' << argv[i] << '\'';
    } else {
      out << argv[i];
    }
  }
  return out.str();
}

bool ProcessRunner::Exists(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace contentgen
