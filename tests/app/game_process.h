// The real game program for a test: tessaro started with the test's arguments, its output
// (stdout and stderr together) read line by line as it comes, waited for in real time,
// asked to quit with a signal or killed. The program is always ended when this goes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class GameProcess {
 public:
  GameProcess() = default;
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // The tessaro of this build tree.
  static std::filesystem::path Executable();
  // The generated content of this build tree ($TESSARO_CONTENT_DIR); empty when unset.
  static std::filesystem::path ContentDir();

  // Starts the program with `args` on the generated content of `contentDir`.
  bool Start(const std::vector<std::string>& args, const std::filesystem::path& contentDir,
             std::string& error);

  // The next line of output holding `text`, searching on from the last line found; none
  // when the program ends or `realSeconds` pass first.
  std::optional<std::string> WaitForLine(std::string_view text, double realSeconds);
  // SIGKILL: the program dies where it is, with no chance to save.
  void Kill();
  // Sends `signal` and waits for the program to end by itself: its exit status, or none
  // when it was still running after `realSeconds` (it is then killed).
  std::optional<int> Quit(int signal, double realSeconds);
  // Waits for the program to end by itself, as Quit does.
  std::optional<int> WaitForExit(double realSeconds);

  bool running() const { return pid_ > 0; }
  // Everything it printed so far.
  const std::string& output() const { return output_; }

 private:
  // Takes what the pipe holds, waiting at most `milliseconds`: the bytes read, 0 when
  // none came, -1 once the pipe is closed.
  int Read(int milliseconds);
  void Drain();

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
  std::size_t searched_ = 0;  // output before this offset has been searched
};

}  // namespace test
