// The game program run as a child process, as a player starts it: its output (the log on
// stderr and the demo's lines on stdout, in one pipe) read line by line with the wall-clock
// time each line arrived, and its peak resident memory read from /proc while it runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class GameProcess {
 public:
  GameProcess() = default;
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Starts `program` with `args` and the extra environment `env`; the clock starts just
  // before the fork. False with `error` when it cannot be started.
  bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, std::string& error);

  // Reads output until the `count`-th line containing `fragment` arrives; its arrival in
  // seconds since Start, or nothing when the program ends or `timeoutSeconds` pass first.
  std::optional<double> WaitForLine(std::string_view fragment, double timeoutSeconds,
                                    int count = 1);
  // The arrival of the first line so far containing `fragment` (seconds since Start).
  std::optional<double> FirstLine(std::string_view fragment) const;

  // VmHWM (the peak resident set so far) in KiB, or -1 when it cannot be read.
  long PeakResidentKiB() const;
  // The CPU time the program has used so far, all its threads, user and system, seconds;
  // -1 when it cannot be read.
  double CpuSeconds() const;
  // Reads output for `seconds` (the program's pipe must not fill while it runs).
  void Run(double seconds);

  // Ends the program (SIGKILL) and collects it; its exit status when it had ended itself.
  void Kill();
  // Waits for the program to end by itself (reading its output); its exit status, or
  // nothing when `timeoutSeconds` pass first (it is then killed).
  std::optional<int> WaitForExit(double timeoutSeconds);

  // The last `n` lines, for telling why a run failed.
  std::string Tail(std::size_t n = 30) const;

 private:
  struct Line {
    double seconds;
    std::string text;
  };
  // Reads what is there (waiting at most `waitSeconds`); false at the end of the output.
  bool ReadSome(double waitSeconds);
  double Elapsed() const;

  pid_t pid_ = -1;
  int fd_ = -1;
  double start_ = 0;
  std::string partial_;
  std::vector<Line> lines_;
  int exitStatus_ = -1;
};

}  // namespace bench
