// An X server of the test's own: Xvfb on a display number no one else uses, for running
// the real game in a window. The server ends with this object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace test {

class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Starts Xvfb with one screen of this size (24-bit, no TCP) and waits until it takes
  // connections; false with `error` (and what the server printed) when it does not.
  // Its output goes to `log`.
  bool Start(int width, int height, const std::filesystem::path& log, std::string& error);
  // SIGTERM, then SIGKILL if it does not end.
  void Stop();

  // ":N", for DISPLAY.
  std::string name() const { return ":" + std::to_string(number_); }

 private:
  pid_t pid_ = -1;
  int number_ = -1;
};

}  // namespace test
