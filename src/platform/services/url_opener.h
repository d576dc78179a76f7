// Opening an address outside the game (a store page, a web page) with the desktop's opener.
// Only web and app-store addresses are accepted; the address is handed to the opener as one
// argument of its argument vector, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class OpenUrlResult { Opened = 0, Refused = 1, Failed = 2 };

class UrlOpener {
 public:
  // The program that opens addresses on this desktop.
  static constexpr const char* kDefaultProgram = "xdg-open";

  // http, https and the app stores' own schemes (market, itms-apps, itms-appss, amzn),
  // compared without regard to case. Refused as well: an address without a host where the
  // scheme needs one, with credentials ("user:password@"), or with white space or control
  // characters in it.
  static bool IsAccepted(std::string_view url);

  // Hands an accepted address to the opener and does not wait for it. A refused address is
  // logged as a warning naming only its scheme (it may carry anything); an opener that
  // cannot be started is logged as an error.
  static OpenUrlResult Open(std::string_view url);

  // Receives the argument vector ({program, url}) instead of a started process; false
  // means the launch failed. Tests install one to see the opened addresses; empty goes
  // back to starting the program.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);
  // Empty goes back to kDefaultProgram. Looked up on PATH when it has no '/'.
  static void SetProgram(std::string program);
  // Waits until every started opener has ended (the application's quit, tests); returns
  // how many it waited for. Ended openers are otherwise collected at the next Open.
  static int WaitForOpeners();
};

}  // namespace engine
