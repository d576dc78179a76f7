/*
 * Runs an Xvfb server as a child process and learns its display number through a pipe. Start
 * spawns the server, reads the number, then tries the display's socket until it accepts; one
 * deadline covers both waits. pid_ tells whether there is a child to end, and Stop, which the
 * destructor also calls, resets it. Start overwrites pid_, so a running server has to be stopped
 * before another Start.
 */
#include "shots/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "shots/program_run.h"
#include "support/child_process.h"

extern char** environ;

namespace test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopTimeout = std::chrono::seconds(5);

// Whether the server takes a connection on its local socket.
bool Accepts(int number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must fit with its terminating zero, hence >=. For display 99 it has 18 characters and
  // 19 bytes are copied.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

std::string ReadLog(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

XvfbDisplay::~XvfbDisplay() { Stop(); }

bool XvfbDisplay::Start(int width, int height, const std::filesystem::path& log,
                        std::string& error) {
  const std::filesystem::path xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    error = "Xvfb is not installed (scripts/setup installs the xvfb package)";
    return false;
  }
  // Xvfb itself takes the first display number that is free (it tries them one after
  // another, by their lock files) and writes it to this pipe once it takes connections,
  // so parallel runs never pick the same one.
  int fds[2];
  if (pipe(fds) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  std::vector<std::string> args = {
      xvfb.string(), "-displayfd", std::to_string(fds[1]),
      "-screen",     "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten",   "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child needs only the write end, which it inherits under the same number that -displayfd
  // was given.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go: while it is open, read would not report end of
  // file if the server died, and the loop below would wait out the whole timeout.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    // Keeps a later Stop from acting on a process that was never started.
    pid_ = -1;
    error = "cannot run " + xvfb.string();
    return false;
  }

  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  // The number may arrive in pieces, so only the newline marks it as complete; "9" alone could be
  // the start of "99".
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast cuts to whole milliseconds, so less than one left counts as expired. This also
    // keeps a negative timeout, which means waiting forever, away from poll.
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the server ended before it said its number
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error = "Xvfb did not start: " + ReadLog(log);
    // The log is read into the error before this, and the child may still be running after a
    // timeout, so it is ended here.
    Stop();
    return false;
  }
  number_ = std::stoi(number);
  // The number alone isn't taken as proof of readiness: Start succeeds only after a real
  // connection, retried every 20 ms for what is left of the 20 s.
  while (!Accepts(number_)) {
    if (std::chrono::steady_clock::now() > deadline) {
      error = "Xvfb on " + name() + " does not take connections: " + ReadLog(log);
      Stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void XvfbDisplay::Stop() {
  // Makes repeated calls harmless, such as an explicit Stop followed by the destructor's.
  if (pid_ <= 0) return;
  StopChild(pid_, SIGTERM, kStopTimeout);
  pid_ = -1;
}

}  // namespace test
