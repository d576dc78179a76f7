// The desktop player's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  std::string dataDir = "data";
  std::string scene;  // empty: <data>/scenes/demo.json
  bool headless = false;
  bool dump = false;
  bool help = false;
  int frames = -1;            // -1: run for `seconds`
  double seconds = 3.0;       // how long a headless run lasts
  bool secondsGiven = false;  // a window runs until it is closed unless asked
  std::string screenshot;     // a picture of the last frame goes here (.png, .jpg)
  int width = 1280;           // the window's (or the headless screen's) size, pixels
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::vector<std::string> messages;  // "/Node/Path:Method", sent after loading

  // Parses argv; on a bad argument returns nothing and sets `error`.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
};
