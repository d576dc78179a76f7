// The tween runner with 10,000 live tweens, one frame at a time, against a plain loop doing
// the same bookkeeping (advance the time, evaluate the same easing, write the value to an
// array) measured in the same run. Prints nanoseconds per tween per frame and the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;
constexpr float kDt = 0.02f;  // seconds per frame
// Long enough that no tween ends while the benchmark runs (a few thousand seconds).
constexpr float kDuration = 1e7f;
constexpr Ease kEase = Ease::InOutQuad;

void CountPerTween(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kTweens);
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kTweens),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Free value tweens, each writing its float into an array.
void BM_ValueTweens(benchmark::State& state) {
  Engine e;
  e.CreateScene("bench");
  std::vector<float> out(kTweens);
  for (int i = 0; i < kTweens; ++i)
    Tween::Value(0.0f, 1.0f + i, kDuration, [v = &out[i]](float x) { *v = x; }).SetEase(kEase);
  TweenSystem& runner = TweenSystem::Current();
  for (auto _ : state) {
    runner.Animate(kDt);
    benchmark::DoNotOptimize(out.data());
  }
  CountPerTween(state);
}
BENCHMARK(BM_ValueTweens)->Unit(benchmark::kMicrosecond);

// Value tweens bound to a node each, as the UI's fades are: one handle lookup more a step.
void BM_BoundValueTweens(benchmark::State& state) {
  Engine e;
  e.CreateScene("bench");
  std::vector<float> out(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    Node* n = Node::Create("n");
    Tween::Value(n, 0.0f, 1.0f + i, kDuration, [v = &out[i]](float x) { *v = x; }).SetEase(kEase);
  }
  TweenSystem& runner = TweenSystem::Current();
  for (auto _ : state) {
    runner.Animate(kDt);
    benchmark::DoNotOptimize(out.data());
  }
  CountPerTween(state);
}
BENCHMARK(BM_BoundValueTweens)->Unit(benchmark::kMicrosecond);

// Local moves of 10,000 nodes.
void BM_MoveTweens(benchmark::State& state) {
  Engine e;
  e.CreateScene("bench");
  std::vector<Node*> nodes;
  for (int i = 0; i < kTweens; ++i) {
    Node* n = Node::Create("n");
    nodes.push_back(n);
    Tween::MoveLocal(n, Vector3(1.0f + i, 2, 3), kDuration).SetEase(kEase);
  }
  TweenSystem& runner = TweenSystem::Current();
  for (auto _ : state) {
    runner.Animate(kDt);
    benchmark::DoNotOptimize(nodes.back()->localPosition());
  }
  CountPerTween(state);
}
BENCHMARK(BM_MoveTweens)->Unit(benchmark::kMicrosecond);

// The same bookkeeping by hand, for a float and for a position.
template <typename T>
struct PlainTween {
  double elapsed = 0;
  float duration = kDuration;
  T from{};
  T to{};
};

template <typename T>
void PlainLoop(benchmark::State& state) {
  std::vector<PlainTween<T>> tweens(kTweens);
  for (int i = 0; i < kTweens; ++i) tweens[i].to = T(1.0f + i);
  std::vector<T> out(kTweens);
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      PlainTween<T>& t = tweens[i];
      t.elapsed += kDt;
      const float e = Evaluate(kEase, static_cast<float>(t.elapsed / t.duration));
      out[i] = t.from + (t.to - t.from) * e;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountPerTween(state);
}
void BM_PlainLoopFloat(benchmark::State& state) { PlainLoop<float>(state); }
void BM_PlainLoopVector3(benchmark::State& state) { PlainLoop<Vector3>(state); }
BENCHMARK(BM_PlainLoopFloat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopVector3)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per tween per frame for the ratios printed at the end: the
// median when run with --benchmark_repetitions, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.str();
      if (!median && medians_.count(name)) continue;
      if (median) medians_[name] = true;
      const double ns =
          run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      nsPerTween[name] = ns / kTweens;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nsPerTween;

 private:
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  struct Pair {
    const char* tweens;
    const char* baseline;
  };
  const Pair pairs[] = {
      {"BM_ValueTweens", "BM_PlainLoopFloat"},
      {"BM_BoundValueTweens", "BM_PlainLoopFloat"},
      {"BM_MoveTweens", "BM_PlainLoopVector3"},
  };
  std::printf("\n%d live tweens, one frame each, ns per tween per frame:\n", kTweens);
  for (const Pair& p : pairs) {
    auto t = reporter.nsPerTween.find(p.tweens);
    auto b = reporter.nsPerTween.find(p.baseline);
    if (t == reporter.nsPerTween.end() || b == reporter.nsPerTween.end()) continue;
    std::printf("  %-22s %7.2f ns   %-22s %7.2f ns   ratio %.2f\n", p.tweens, t->second, p.baseline,
                b->second, t->second / b->second);
  }
  return 0;
}
