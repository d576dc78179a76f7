// The game's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  std::string server;      // content server base address; empty: data/settings.json
  std::string dataDir;     // persistent data (preferences, log, screenshot); empty: XDG
  std::string cacheDir;    // downloaded bundles; empty: XDG
  std::string contentDir;  // the game's data files (scenes, languages); empty: searched
  std::string language;    // pre-selected on the language chooser
  bool headless = false;
  int demoStages = 0;          // > 0: the game plays itself through this many stages
  std::string screenshotDir;   // the demo's pictures go here
  bool demoShotsOnly = false;  // the demo ends once its three pictures are saved
  int width = 1280;            // the window's (or the headless screen's) size, pixels
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool help = false;

  // For working on content: one scene file instead of the game's two scenes.
  std::string scene;
  bool dump = false;
  int frames = -1;                    // -1: run for `seconds`
  double seconds = 3.0;               // how long a headless run without the demo lasts
  bool secondsGiven = false;          // a window runs until it is closed unless asked
  std::string screenshot;             // a picture of the last frame goes here (.png, .jpg)
  std::vector<std::string> messages;  // "/Node/Path:Method", sent after loading

  // Parses argv; on a bad argument returns nothing and sets `error`.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
};
