// What a save costs the frame it runs in. A play-time save (after a solved word or an
// unlock: the stage strings, the score and the gold boxes, 14 values) does not wait for the
// disk; the save at the quit does. The file lies in the current folder, on a real disk:
// a temporary folder in memory would sync for free.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/store/preference_store.h"

namespace {

using engine::PreferenceStore;

constexpr int kStages = 12;

void Save(benchmark::State& state, PreferenceStore::Durability durability) {
  const std::filesystem::path file =
      std::filesystem::current_path() / ("store_bench-" + std::to_string(getpid()) + ".db");
  {
    PreferenceStore store(file);
    int round = 0;
    for (auto _ : state) {
      ++round;
      for (int stage = 1; stage <= kStages; ++stage)
        store.SetString("PL-" + std::to_string(stage), round % 2 ? "1XX____" : "1XXX___");
      store.SetInt("Score", round);
      store.SetInt("GoldBoxes", round * 4);
      if (!store.Save(durability)) state.SkipWithError("the save failed");
    }
  }
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(file.string() + suffix, ec);
}

void BM_SaveDuringPlay(benchmark::State& state) { Save(state, PreferenceStore::Durability::Crash); }
void BM_SaveAtTheQuit(benchmark::State& state) {
  Save(state, PreferenceStore::Durability::PowerCut);
}

BENCHMARK(BM_SaveAtTheQuit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDuringPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
