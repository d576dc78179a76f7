/*
 * Runs a child program and turns its output into timed lines. Nothing reads the pipe in the
 * background: lines are gathered in ReadSome, which WaitForLine, Run and WaitForExit call, so a
 * caller that stays out of these for long can leave the child blocked on a full pipe. FirstLine
 * and Tail look just at lines already gathered. Kill and WaitForExit collect the child and set
 * pid_ back to -1, after which the /proc readers give -1.
 */
#include "game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bench {

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

GameProcess::~GameProcess() { Kill(); }

double GameProcess::Elapsed() const { return Now() - start_; }

bool GameProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& env, std::string& error) {
  int pipeFds[2];
  // O_CLOEXEC keeps both ends out of other programs this process starts; a stray copy of the
  // writing end would hold back the end of the output. The child's copies made by dup2 do not
  // carry the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return false;
  }
  std::vector<std::string> argvText{program.string()};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken once argvText is complete, since growing it could move the strings.
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is made here, before the fork: the child only calls exec.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    // An inherited variable that env also sets is left out, so the child does not get two entries
    // for it.
    if (!env.contains(std::string(entry.substr(0, entry.find('='))))) envText.emplace_back(entry);
  }
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  start_ = Now();
  pid_ = fork();
  if (pid_ < 0) {
    error = std::string("no fork: ") + std::strerror(errno);
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (pid_ == 0) {
    // The child: only async-signal-safe calls until exec.
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    // Reached when execve fails. Start still returns true in the parent, so the failure shows as
    // an early end of output and exit status 127.
    _exit(127);
  }
  // While the parent held a writing end, read would not report the end of the output.
  close(pipeFds[1]);
  fd_ = pipeFds[0];
  return true;
}

bool GameProcess::ReadSome(double waitSeconds) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(waitSeconds * 1000));
  // Silence within the wait is not the end of the output, hence true.
  if (ready <= 0) return true;
  char buffer[65536];
  const ssize_t n = read(fd_, buffer, sizeof buffer);
  const double at = Elapsed();
  if (n <= 0) {
    close(fd_);
    fd_ = -1;
    if (!partial_.empty()) lines_.push_back({at, std::move(partial_)});
    partial_.clear();
    return false;
  }
  partial_.append(buffer, static_cast<std::size_t>(n));
  std::size_t from = 0;
  // With "ab" held over and "c\nde" read, the line "abc" is stored and "de" stays in partial_.
  // Lines completed by one read share its time.
  for (std::size_t nl; (nl = partial_.find('\n', from)) != std::string::npos; from = nl + 1)
    lines_.push_back({at, partial_.substr(from, nl - from)});
  partial_.erase(0, from);
  return true;
}

std::optional<double> GameProcess::WaitForLine(std::string_view fragment, double timeoutSeconds,
                                               int count) {
  const double deadline = Elapsed() + timeoutSeconds;
  int seen = 0;
  // The index lives across reads, so a line is tested once. Lines gathered before the call count
  // too: asking again for the same fragment and count gives the same line.
  for (std::size_t i = 0;;) {
    for (; i < lines_.size(); ++i)
      if (lines_[i].text.find(fragment) != std::string::npos && ++seen == count) {
        return lines_[i].seconds;
      }
    const double left = deadline - Elapsed();
    if (left <= 0) return std::nullopt;
    if (!ReadSome(std::min(left, 0.5)) && fd_ < 0) {
      // Whatever came with the last read is still to be looked at.
      for (; i < lines_.size(); ++i)
        if (lines_[i].text.find(fragment) != std::string::npos && ++seen == count)
          return lines_[i].seconds;
      return std::nullopt;
    }
  }
}

std::optional<double> GameProcess::FirstLine(std::string_view fragment) const {
  for (const Line& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return l.seconds;
  return std::nullopt;
}

long GameProcess::PeakResidentKiB() const {
  if (pid_ <= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

double GameProcess::CpuSeconds() const {
  if (pid_ <= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces; the fields after it are plain numbers:
  // state (3), ... utime (14), stime (15), in clock ticks.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::strtod(field.c_str(), nullptr);
  // With 100 ticks a second, utime 250 and stime 50 give 3 seconds.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void GameProcess::Run(double seconds) {
  const double until = Elapsed() + seconds;
  // Once the output has ended ReadSome returns at once, so the rest is slept instead of spinning.
  for (double left; (left = until - Elapsed()) > 0;)
    if (!ReadSome(std::min(left, 0.5)) && fd_ < 0) usleep(static_cast<useconds_t>(left * 1e6));
}

void GameProcess::Kill() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once collected, the number may go to another process, so it must not be signalled again.
    pid_ = -1;
  }
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

std::optional<int> GameProcess::WaitForExit(double timeoutSeconds) {
  // The pipe is drained before the exit is awaited, as a child blocked on writing would not end.
  const double deadline = Elapsed() + timeoutSeconds;
  while (fd_ >= 0 && Elapsed() < deadline) ReadSome(std::min(deadline - Elapsed(), 0.5));
  if (pid_ <= 0) return exitStatus_;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (Elapsed() >= deadline) {
      Kill();
      return std::nullopt;
    }
    usleep(10000);
  }
  pid_ = -1;
  // A child ended by signal 9 gives 137, as a shell reports it.
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exitStatus_;
}

std::string GameProcess::Tail(std::size_t n) const {
  std::string out;
  // With 100 lines and n = 30 this starts at index 70; with fewer than n it starts at 0.
  for (std::size_t i = lines_.size() > n ? lines_.size() - n : 0; i < lines_.size(); ++i)
    out += lines_[i].text + "\n";
  return out;
}

}  // namespace bench
