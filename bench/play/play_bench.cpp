// The CPU cost of one frame of the real game scene while a word is played: every
// component, the physics of 15 cubes, tweens and sounds, headless, at 120 frames a second.
// The baseline is the same scene in the same run with the board (and so the word's cubes
// and fields) switched off. Prints microseconds of CPU time per frame and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "play_scene.h"

namespace {

double g_boardMicros = 0;
double g_offMicros = 0;

using bench::BoardInPlay;
using bench::ThreadCpuSeconds;

double Measure(benchmark::State& state, play::PlayBoard& b) {
  double cpu = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    b.world.RunFrames(1);
    cpu += ThreadCpuSeconds() - start;
  }
  const double micros = cpu * 1e6 / static_cast<double>(state.iterations());
  state.counters["cpu_us_per_frame"] = micros;
  return micros;
}

void BM_GameSceneWithTheBoardOff(benchmark::State& state) {
  auto b = BoardInPlay();
  b->board->node()->SetActive(false);
  b->world.RunFrames(10);
  g_offMicros = Measure(state, *b);
}
BENCHMARK(BM_GameSceneWithTheBoardOff)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_GameSceneWithAWordInPlay(benchmark::State& state) {
  auto b = BoardInPlay();
  state.counters["cubes"] = static_cast<double>(b->t->wszystkieKostki.size());
  g_boardMicros = Measure(state, *b);
}
BENCHMARK(BM_GameSceneWithAWordInPlay)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  if (!bench::UseGeneratedContent(TESSARO_BENCH_CONTENT_DIR)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_offMicros > 0)
    std::printf("word in play: %.1f us per frame, board off: %.1f us, ratio %.2f\n", g_boardMicros,
                g_offMicros, g_boardMicros / g_offMicros);
  return 0;
}
