// The CPU cost of one frame of the real game scene while a word is played: every
// component, the physics of 15 cubes, tweens and sounds, headless, at 120 frames a second.
// The baseline is the same scene in the same run with the board (and so the word's cubes
// and fields) switched off. Prints microseconds of CPU time per frame and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

#include "board/play_fixture.h"
#include "platform/core/time.h"

namespace {

constexpr double kFrame = 1.0 / 120;  // seconds
double g_boardMicros = 0;
double g_offMicros = 0;

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A ten-letter word with five distractors lying on the board, ready for the child.
std::unique_ptr<play::PlayBoard> BoardInPlay() {
  auto b = std::make_unique<play::PlayBoard>(kFrame);
  b->Init();
  engine::Time::SetTargetFrameRate(120);
  b->StartWord({.etap = 3, .losowychKostek = 5, .slowa = {{"kot", "ABECADLOKI"}}});
  return b;
}

double Measure(benchmark::State& state, play::PlayBoard& b) {
  double cpu = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    b.world.RunFrames(1);
    cpu += CpuSeconds() - start;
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_offMicros > 0)
    std::printf("word in play: %.1f us per frame, board off: %.1f us, ratio %.2f\n", g_boardMicros,
                g_offMicros, g_boardMicros / g_offMicros);
  return 0;
}
