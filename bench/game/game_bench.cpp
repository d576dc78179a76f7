// Tessaro as a player meets it, measured in one run with each figure's baseline beside it:
// the start to the stage menu from cached bundles (against plain reads of those files),
// the CPU time of a frame of play (against the 8.3 ms of a frame at 120 frames a second),
// what a drawn frame asks of OpenGL, and the peak memory at the menu and after five words.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame_figures.h"
#include "machine.h"
#include "play_scene.h"
#include "start_figures.h"
#include "stats.h"

namespace {

// 1000 / 120 gives 8.333 ms. ReportCpu divides by it, so a 2.5 ms frame prints as 0.300 of the
// budget. The "8.33 ms" and "120 frames a second" in the printed text are literals and have to be
// changed along with it.
constexpr double kFrameBudgetMs = 1000.0 / 120;  // one frame at 120 frames a second
// MeasureCpuFrames times this many frames at rest and then as many again under a drag: 6000 in
// all, after its warm-up.
constexpr int kFrames = 3000;                    // frames of each play case (25 s of play)
// Drawn twice over by MeasureGlFrames: one pass counts the calls, a second takes the times with
// counting off.
constexpr int kGlFrames = 600;

using bench::Median;
using bench::Quantile;

void Range(const char* label, const std::vector<double>& v, double scale, const char* unit) {
  if (v.empty()) return;
  std::printf("   %-44s median %8.3f %s  (min %.3f, max %.3f, n=%zu)\n", label, Median(v) * scale,
              unit, Quantile(v, 0) * scale, Quantile(v, 1) * scale, v.size());
}

// Turns per-frame records into one series of doubles, in frame order, so counters of different
// types can all go through Range.
template <typename T, typename F>
std::vector<double> Field(const std::vector<T>& frames, F&& get) {
  std::vector<double> out;
  for (const T& f : frames) out.push_back(static_cast<double>(get(f)));
  return out;
}

void ReportStarts(const bench::StartFigures& s) {
  std::printf("1. start to the stage menu, bundles cached, content server stopped, headless\n");
  // Leaves before the ratio below, which needs both series. The notes are still printed, as they
  // may help explain the failure.
  if (!s.ok) {
    std::printf("   not measured: %s\n", s.error.c_str());
    for (const auto& n : s.notes) std::printf("   note: %s\n", n.c_str());
    return;
  }
  std::printf("   first start (empty cache, server up, the demo chooses the language): %.3f s\n",
              s.firstStartToMenu);
  Range("cached start: the loader scene built", s.loaderAwake, 1, "s");
  Range("cached start: the game scene built", s.gameAwake, 1, "s");
  Range("cached start: the main bundles loaded", s.bundlesLoaded, 1, "s");
  Range("  of which the switch to the language", s.languageSwitch, 1, "s");
  Range("cached start: the stage menu takes taps", s.toMenu, 1, "s");
  Range("the game's clock then (what a player waits)", s.gameClockAtMenu, 1, "s");
  std::printf("   plain reads of the same %d cached files (%.1f MiB):\n", s.bundleFiles,
              static_cast<double>(s.bundleBytes) / (1 << 20));
  Range("reads", s.reads, 1e3, "ms");
  // Both medians are in seconds here, since Range scaled only what it printed. A 1.2 s start over
  // 0.012 s of reads gives 100.
  std::printf("   ratio start / reads: %.0f\n", Median(s.toMenu) / Median(s.reads));
  for (const auto& n : s.notes) std::printf("   note: %s\n", n.c_str());
}

void ReportCpu(const bench::CpuFrames& c) {
  std::printf(
      "2. CPU per frame at \"Gra\", a ten-letter word and five distractors (%d cubes), "
      "null renderer, 120 frames a second\n",
      c.cubes);
  if (!c.ok) {
    std::printf("   not measured: %s\n", c.error.c_str());
    return;
  }
  // Has no check for an empty series as Range has: ok is set only after MeasureCpuFrames has
  // filled both vectors to the requested count.
  const auto line = [](const char* label, const std::vector<double>& v) {
    const double med = Median(v), p99 = Quantile(v, 0.99);
    std::printf(
        "   %-30s median %.3f ms (%.3f of 8.33 ms), p99 %.3f ms (%.3f), max %.3f ms, "
        "n=%zu\n",
        label, med, med / kFrameBudgetMs, p99, p99 / kFrameBudgetMs, Quantile(v, 1), v.size());
  };
  line("cubes lying still:", c.restMs);
  line("a finger dragging on the board:", c.dragMs);
  // The flag stays false once a single frame ends outside "Gra". The figures are printed all the
  // same, so this note is the only sign that they may mix in another state.
  if (!c.stayedInPlay) std::printf("   note: the controller left \"Gra\" during the frames\n");
}

void ReportGl(const bench::GlFrames& g) {
  std::printf("3. the same scene drawn by OpenGL at 1280 x 720\n");
  if (!g.ok) {
    std::printf("   not measured: %s\n", g.error.c_str());
    return;
  }
  std::printf("   %s\n", g.renderer.c_str());
  using bench::GlCalls;
  // std::function gives the differently typed getters below one parameter type. These are plain
  // counts, hence a scale of 1 and no unit.
  const auto c = [&](const char* label, std::function<double(const GlCalls&)> get) {
    Range(label, Field(g.calls, get), 1, "");
  };
  c("draw calls per frame", [](const GlCalls& x) { return x.draws; });
  c("state changes per frame", [](const GlCalls& x) { return x.stateChanges; });
  c("  of which redundant (value already set)", [](const GlCalls& x) { return x.redundantState; });
  c("  program binds", [](const GlCalls& x) { return x.programBinds; });
  c("  texture binds", [](const GlCalls& x) { return x.textureBinds; });
  // Which entry points the state changes come from, on average per frame.
  std::map<std::string, std::pair<double, double>> kinds;
  for (const GlCalls& frame : g.calls)
    for (const auto& [name, k] : frame.byEntryPoint) {
      // The first use of a name creates a pair of zeros to add to. Dividing by all frames,
      // including those where the entry point was not called, makes this a true per-frame mean: 10
      // calls in half of the frames come out as 5.0.
      kinds[name].first += static_cast<double>(k.calls) / static_cast<double>(g.calls.size());
      kinds[name].second += static_cast<double>(k.redundant) / static_cast<double>(g.calls.size());
    }
  // A map is ordered by its keys, so the entries are copied to a vector to be ranked by calls per
  // frame, busiest first.
  std::vector<std::pair<std::string, std::pair<double, double>>> sorted(kinds.begin(), kinds.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  for (const auto& [name, k] : sorted)
    std::printf("     %-24s %7.1f per frame, %7.1f of them redundant\n", name.c_str(), k.first,
                k.second);
  c("uniform uploads per frame", [](const GlCalls& x) { return x.uniforms; });
  c("buffer uploads per frame", [](const GlCalls& x) { return x.bufferUploads; });
  // The floating-point divisor keeps the fraction: 1536 bytes show as 1.5 KiB.
  c("  KiB uploaded", [](const GlCalls& x) { return x.bufferBytes / 1024.0; });
  c("texture uploads per frame", [](const GlCalls& x) { return x.textureUploads; });
  c("clears per frame", [](const GlCalls& x) { return x.clears; });
  using engine::RenderStats;
  // Taken from the same frames as the call counts above, so the two sets can be compared.
  const auto s = [&](const char* label, std::function<double(const RenderStats&)> get) {
    Range(label, Field(g.stats, get), 1, "");
  };
  s("render stats: camera passes", [](const RenderStats& x) { return x.passes; });
  s("render stats: draw items", [](const RenderStats& x) { return x.drawItems; });
  s("render stats: shadow casters", [](const RenderStats& x) { return x.shadowCasters; });
  s("render stats: particle quads", [](const RenderStats& x) { return x.particleQuads; });
  s("render stats: UI triangles", [](const RenderStats& x) { return x.uiTriangles; });
  s("render stats: overlay triangles", [](const RenderStats& x) { return x.overlayTriangles; });
  // The frame time includes waiting for OpenGL to finish. The CPU figure covers this thread alone,
  // so drawing done on other threads shows only in the frame time.
  std::printf(
      "   frame time (software rasteriser, for reference): median %.3f ms, p99 %.3f ms; "
      "this thread's CPU median %.3f ms\n",
      Median(g.wallMs), Quantile(g.wallMs, 0.99), Median(g.cpuMs));
}

void ReportWindow(const bench::StartFigures& s) {
  std::printf(
      "5. in a window (1280 x 720), the cached start beside the yardstick (SDL2 + OpenGL 3.3: "
      "a window, clear, swap)\n");
  // Without the yardstick there is nothing to compare with, so the whole section is skipped. An
  // error that comes with yardstick figures is printed as a note at the end instead.
  if (s.yardstickFirstFrame.empty()) {
    std::printf("   not measured: %s\n", s.windowError.c_str());
    return;
  }
  Range("yardstick: start to its first frame", s.yardstickFirstFrame, 1, "s");
  Range("game: start to its first frame", s.gameFirstFrame, 1, "s");
  if (!s.gameFirstFrame.empty())
    std::printf("   ratio game / yardstick: %.2f\n",
                Median(s.gameFirstFrame) / Median(s.yardstickFirstFrame));
  Range("yardstick: CPU per second of frames", s.yardstickCpu, 1, "s");
  Range("game at the stage menu: CPU per second", s.menuCpu, 1, "s");
  Range("yardstick: peak resident memory", s.yardstickPeakMiB, 1, "MiB");
  Range("game: peak resident memory after the words", s.windowPlayPeakMiB, 1, "MiB");
  // A difference, not a ratio: 180 MiB against 60 MiB prints 120.0, what the game adds to a bare
  // window.
  if (!s.windowPlayPeakMiB.empty())
    std::printf("   game - yardstick: %.1f MiB\n",
                Median(s.windowPlayPeakMiB) - Median(s.yardstickPeakMiB));
  if (!s.windowError.empty()) std::printf("   note: %s\n", s.windowError.c_str());
}

void ReportMemory(const bench::StartFigures& s) {
  std::printf("4. peak resident memory (VmHWM) of the program, cached starts, headless\n");
  // The menu peak is the divisor of the ratio below, so the section depends on it. The peak after
  // the words may be missing on its own.
  if (s.menuPeakMiB.empty()) {
    std::printf("   not measured\n");
    return;
  }
  Range("at the stage menu", s.menuPeakMiB, 1, "MiB");
  Range("after five words spelled by the demo", s.wordsPeakMiB, 1, "MiB");
  if (!s.wordsPeakMiB.empty())
    std::printf("   ratio five words / menu: %.2f\n",
                Median(s.wordsPeakMiB) / Median(s.menuPeakMiB));
}

}  // namespace

int main(int argc, char** argv) {
  // scripts/bench hands every benchmark the same options; this one has none of its own.
  (void)argc;
  (void)argv;
  // The generated content and the repository of this build, unless told otherwise.
  if (!bench::UseGeneratedContent(TESSARO_BENCH_CONTENT_DIR)) return 1;
  // The final 0 keeps a value already in the environment.
  setenv("TESSARO_SOURCE_DIR", TESSARO_BENCH_SOURCE_DIR, 0);
  // A path cannot be built from a null pointer, so the variable must be set by now; keep this
  // after the UseGeneratedContent check.
  const std::filesystem::path content = std::getenv("TESSARO_CONTENT_DIR");

  const bench::Machine m = bench::DescribeMachine();
  std::printf("machine: %s, %d logical cores, %ld MiB, Linux %s\n", m.cpu.c_str(), m.cores,
              m.memoryMiB, m.kernel.c_str());
  // Shows the machine line before the long measuring starts, even when stdout is a pipe and
  // buffered in blocks.
  std::fflush(stdout);

  // The child processes come first, while this process has one thread.
  // TESSARO_BENCH_PROGRAM measures another build of the program (an earlier one, say).
  const char* program = std::getenv("TESSARO_BENCH_PROGRAM");
  const bench::StartFigures starts =
      bench::MeasureStarts({.game = program ? program : TESSARO_BENCH_GAME,
                            .contentDir = content,
                            .sourceDir = TESSARO_BENCH_SOURCE_DIR,
                            .yardstick = TESSARO_BENCH_YARDSTICK});
  const bench::CpuFrames cpu = bench::MeasureCpuFrames(kFrames);
  const bench::GlFrames gl = bench::MeasureGlFrames(kGlFrames);

  // Everything is measured before anything is reported, so printing does not fall between the
  // measurements.
  std::printf("\n");
  ReportStarts(starts);
  ReportCpu(cpu);
  ReportGl(gl);
  ReportMemory(starts);
  ReportWindow(starts);
  // A failed OpenGL or window part is reported in its section but does not fail the run; only the
  // starts and the CPU frames decide the exit code.
  return starts.ok && cpu.ok ? 0 : 1;
}
