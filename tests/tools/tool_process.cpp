/*
 * Starts a program with its output sent to a temporary file, waits for it to end, then reads the
 * file back and removes it. With a file in place of a pipe, the child cannot block on a full pipe
 * while the parent waits. The exit code stays -1 when the program could not be started or was
 * ended by a signal.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-tool-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd >= 0) close(fd);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, so that list must not change from here until the
  // program is started.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, pattern.c_str(), O_WRONLY | O_TRUNC,
                                   0644);
  // This must come after the open: standard error copies whatever standard output refers to at
  // that moment.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  ToolRun run;
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(pattern, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(pattern);
  return run;
}
