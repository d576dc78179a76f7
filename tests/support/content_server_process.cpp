/*
 * Runs a content server as a child process for a test. Start spawns it with stdout and stderr
 * going to output.log in a temporary folder, then polls that log until the line with the address
 * appears, and takes baseUrl_ and port_ from it. Stop and Kill both end the child through Wait,
 * which leaves pid_ at -1 so that Start can be called again. The folder lasts as long as the
 * object, so Output still works after the server has ended.
 */
#include "support/content_server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/child_process.h"

extern char** environ;

namespace test {

namespace {
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopTimeout = std::chrono::seconds(10);
// The address must follow this text directly, up to the end of the line, as Start cuts it out
// there.
constexpr const char* kListening = "listening on ";
}  // namespace

ContentServerProcess::ContentServerProcess() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-server-XXXXXX").string();
  // mkdtemp fills in the XXXXXX within the string itself. On failure folder_ stays empty, which
  // Start reports.
  if (mkdtemp(pattern.data())) folder_ = pattern;
}

ContentServerProcess::~ContentServerProcess() {
  // The server ends before its folder goes, as it may still be writing its log there. The
  // error_code overload keeps a failed removal from throwing out of the destructor.
  Stop();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path ContentServerProcess::DefaultExecutable() {
  if (const char* set = std::getenv("TESSARO_CONTENT_SERVER"); set && *set) return set;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  // Climbs from the program's folder: for /b/tests/prog it looks below /b/tests, then below /b.
  // The root itself is not tried, and an unreadable link gives an empty path, which skips the
  // loop.
  for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    std::filesystem::path candidate = dir / "tools" / "content_server" / "tessaro-content-server";
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return "tessaro-content-server";
}

std::string ContentServerProcess::Output() const {
  std::ifstream in(folder_ / "output.log", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ContentServerProcess::Start(const Options& options, std::string& error,
                                 const std::filesystem::path& executable) {
  if (running()) {
    error = "already running";
    return false;
  }
  if (folder_.empty()) {
    error = "no temporary folder";
    return false;
  }
  std::vector<std::string> args = {executable.string(),
                                   "--root",
                                   options.root.string(),
                                   "--uploads",
                                   options.uploads.string(),
                                   "--listen",
                                   "127.0.0.1:" + std::to_string(options.port)};
  if (!options.prefix.empty()) args.insert(args.end(), {"--prefix", options.prefix});
  if (options.maxUpload > 0)
    args.insert(args.end(), {"--max-upload", std::to_string(options.maxUpload)});
  if (!options.cert.empty())
    args.insert(args.end(), {"--cert", options.cert.string(), "--key", options.key.string()});
  if (options.timeoutSeconds > 0)
    args.insert(args.end(), {"--timeout", std::to_string(options.timeoutSeconds)});
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string output = (folder_ / "output.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC drops the log of an earlier run, whose listening line would otherwise be taken for
  // this one's.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = "cannot run " + executable.string();
    return false;
  }
  pid_ = pid;

  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = Output();
    if (auto at = text.find(kListening); at != std::string::npos) {
      // Without the newline the address may be only half written, so the next round reads the log
      // again.
      const std::size_t end = text.find('\n', at);
      if (end != std::string::npos) {
        baseUrl_ = text.substr(at + std::char_traits<char>::length(kListening),
                               end - at - std::char_traits<char>::length(kListening));
        const std::size_t colon = baseUrl_.rfind(':');
        port_ = std::atoi(baseUrl_.c_str() + colon + 1);
        return true;
      }
    }
    int status = 0;
    // This waitpid already reaps the child, so pid_ is cleared to keep a later Stop from
    // signalling a number that is no longer ours.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = "the server ended at once: " + Output();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error = "the server did not start listening: " + Output();
  Kill();
  return false;
}

void ContentServerProcess::Wait(int signal) {
  // Makes Stop and Kill harmless when nothing runs, as in the destructor after a Kill.
  if (!running()) return;
  if (signal != SIGKILL) Thaw();  // a stopped server heeds no other signal
  StopChild(pid_, signal, kStopTimeout);
  pid_ = -1;
}

void ContentServerProcess::Stop() { Wait(SIGTERM); }

void ContentServerProcess::Kill() { Wait(SIGKILL); }

void ContentServerProcess::Freeze() {
  if (running()) kill(pid_, SIGSTOP);
}

void ContentServerProcess::Thaw() {
  if (running()) kill(pid_, SIGCONT);
}

}  // namespace test
