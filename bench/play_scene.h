// The game scene in play, shared by the benchmarks that measure a frame of it: the real
// scene on the tests' board fixture with a ten-letter word and five distractors lying
// still on the board, ready for the child, at 120 frames a second.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

#include "board/play_fixture.h"
#include "platform/core/time.h"

namespace bench {

inline constexpr double kPlayFrame = 1.0 / 120;  // seconds of game time per frame

// This thread's CPU time in seconds: the frame's own work, not the sound mixer's or the
// rasteriser's threads.
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The real scene names the generated pictures and sounds, so the board plays on the
// generated content: TESSARO_CONTENT_DIR, else this build's (`buildContent`). False, with
// the reason printed, when it has not been built (the 'content' target).
inline bool UseGeneratedContent(const char* buildContent) {
  setenv("TESSARO_CONTENT_DIR", buildContent, 0);
  const std::filesystem::path content = std::getenv("TESSARO_CONTENT_DIR");
  if (std::filesystem::exists(content / "resources")) return true;
  std::fprintf(stderr, "no generated content in %s (build the 'content' target)\n",
               content.c_str());
  return false;
}

// What a benchmark adds to the board's set-up.
struct PlaySetup {
  // Once the world exists, before the scene loads: a drawing backend, the screen's size.
  std::function<void(play::PlayBoard&)> beforeInit;
  // Once the scene is set up, before the word starts: the game's bundles.
  std::function<void(play::PlayBoard&)> beforeWord;
};

inline std::unique_ptr<play::PlayBoard> BoardInPlay(const PlaySetup& setup = {}) {
  auto b = std::make_unique<play::PlayBoard>(kPlayFrame);
  if (setup.beforeInit) setup.beforeInit(*b);
  b->Init();
  engine::Time::SetTargetFrameRate(120);
  if (setup.beforeWord) setup.beforeWord(*b);
  b->StartWord({.etap = 3, .losowychKostek = 5, .slowa = {{"kot", "ABECADLOKI"}}});
  return b;
}

}  // namespace bench
