// The program's start and its memory, measured on the real program (tessaro --headless
// with its self-playing demo) as child processes: a first start against the real content
// server fills the bundle cache and chooses a language; then the server is stopped and
// every further start loads its bundles from the cache alone. Each cached start is timed
// to the stage menu, and its peak resident memory read at the menu and after the demo has
// spelled a number of words. The baseline is plain reads of the same cached bundle files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct StartOptions {
  std::filesystem::path game;        // the tessaro program
  std::filesystem::path contentDir;  // the build's generated content (server/, resources/)
  std::filesystem::path sourceDir;   // the repository (its data/ folder)
  int starts = 5;                    // cached starts
  int words = 5;                     // words spelled before the second memory reading
  // In a window (when there is a display): the yardstick program, the rounds of it and of
  // the game, and the words the demo spells in a window before its memory is read.
  std::filesystem::path yardstick;
  int windowRounds = 3;
  int windowWords = 3;
};

struct StartFigures {
  bool ok = false;
  std::string error;

  // The first start: empty cache, the server up, the demo choosing the language.
  double firstStartToMenu = 0;  // seconds
  // Each cached start with the server stopped; seconds since the program was started.
  std::vector<double> loaderAwake;     // the loader scene built ("Loader Awake()")
  std::vector<double> gameAwake;       // the game scene built ("Tessaro Awake()")
  std::vector<double> bundlesLoaded;   // the main bundles loaded
  std::vector<double> languageSwitch;  // the switch to the stored language, seconds it took
  std::vector<double> toMenu;          // the stage menu shown, taking taps
  // The game's own clock (headless: 1/60 s a frame) when the narrator's bundle is asked
  // for, a few frames before the menu: what a player waits, whatever the processor.
  std::vector<double> gameClockAtMenu;
  // Plain reads of the same files, seconds each time; their count and size.
  std::vector<double> reads;
  int bundleFiles = 0;
  std::uint64_t bundleBytes = 0;
  // Peak resident memory (VmHWM), MiB.
  std::vector<double> menuPeakMiB;
  std::vector<double> wordsPeakMiB;
  std::vector<std::string> notes;  // starts that did not go as planned, and why

  // The same cached start in a window, each round beside the yardstick.
  std::string windowError;                  // why there are no window figures
  std::vector<double> yardstickFirstFrame;  // seconds from the start to the first frame
  std::vector<double> gameFirstFrame;
  std::vector<double> yardstickPeakMiB;  // VmHWM after a few seconds of frames
  // CPU seconds used per second of wall time, all threads: the yardstick's frames, and the
  // game standing at the stage menu.
  std::vector<double> yardstickCpu;
  std::vector<double> menuCpu;
  std::vector<double> windowPlayPeakMiB;  // VmHWM after the demo spelled words in a window
};

StartFigures MeasureStarts(const StartOptions& options);

}  // namespace bench
