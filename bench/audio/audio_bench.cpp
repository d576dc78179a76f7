// How fast OGG Vorbis clips decode into the game's clip buffers, in seconds of audio per
// second of CPU, against libsndfile's plain read loop over the same files in the same run.
// The clips are written at start: music-like stereo at 44.1 kHz and voice-like mono at
// 22.05 kHz, as the game's resources and voice bundles hold them.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace fs = std::filesystem;

namespace {

struct ClipSpec {
  const char* name;
  double seconds;
  int rate;
  int channels;
};

// Two jingles, a background loop and a handful of words.
const ClipSpec kClips[] = {
    {"muzyka", 8.0, 44100, 2}, {"zintaro", 3.0, 44100, 2}, {"aplauz", 2.5, 44100, 2},
    {"kot", 0.9, 22050, 1},    {"pies", 1.1, 22050, 1},    {"slon", 1.3, 22050, 1},
    {"zolw", 1.0, 22050, 1},   {"sukces2", 0.6, 44100, 1},
};

struct Corpus {
  fs::path folder;
  std::vector<fs::path> files;
  double seconds = 0;  // of audio in all the files
};

// Chords with a little noise, so the encoder has real work to do.
void WriteClip(const fs::path& file, const ClipSpec& spec, std::mt19937& random) {
  SF_INFO info{};
  info.samplerate = spec.rate;
  info.channels = spec.channels;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) {
    std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), sf_strerror(nullptr));
    std::exit(1);
  }
  std::normal_distribution<double> noise(0, 0.02);
  const auto frames = static_cast<sf_count_t>(spec.seconds * spec.rate);
  std::vector<float> samples(static_cast<std::size_t>(frames * spec.channels));
  for (sf_count_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / spec.rate;
    for (int c = 0; c < spec.channels; ++c) {
      double v = 0;
      for (double hz : {261.6, 329.6, 392.0})
        v += std::sin(2 * std::numbers::pi * hz * (1 + 0.01 * c) * t);
      samples[static_cast<std::size_t>(i * spec.channels + c)] =
          static_cast<float>(0.2 * v + noise(random));
    }
  }
  sf_writef_float(f, samples.data(), frames);
  sf_close(f);
}

Corpus& TheCorpus() {
  static Corpus corpus = [] {
    Corpus c;
    c.folder = fs::temp_directory_path() / ("tessaro-audio-bench-" + std::to_string(getpid()));
    fs::create_directories(c.folder);
    std::mt19937 random(7);
    for (const ClipSpec& spec : kClips) {
      fs::path file = c.folder / (std::string(spec.name) + ".ogg");
      WriteClip(file, spec, random);
      c.files.push_back(file);
      c.seconds += spec.seconds;
    }
    return c;
  }();
  return corpus;
}

void Count(benchmark::State& state) {
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(TheCorpus().seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// Ours: every file into an AudioClip, as the resources and the bundles load them.
void BM_DecodeIntoClips(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  for (auto _ : state) {
    for (const fs::path& file : corpus.files) {
      engine::AudioClip::DecodeResult r = engine::AudioClip::Load(file);
      if (!r) state.SkipWithError(r.error.c_str());
      benchmark::DoNotOptimize(r.clip->data().data());
    }
  }
  Count(state);
}

// The baseline: libsndfile's read loop, 4096 frames at a time into one reused buffer.
void BM_LibsndfileReadLoop(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  std::vector<short> buffer(4096 * 2);
  for (auto _ : state) {
    for (const fs::path& file : corpus.files) {
      SF_INFO info{};
      SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
      if (!f) {
        state.SkipWithError("sf_open failed");
        break;
      }
      while (sf_readf_short(f, buffer.data(), 4096) > 0) benchmark::DoNotOptimize(buffer.data());
      sf_close(f);
    }
  }
  Count(state);
}

constexpr int kRounds = 5;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Prints the usual table, then the median rate of each over its rounds and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.cpu_accumulated_time <= 0)
        continue;
      const std::string& name = r.run_name.function_name;
      rates_[name.substr(0, name.find('/'))].push_back(
          TheCorpus().seconds * static_cast<double>(r.iterations) / r.cpu_accumulated_time);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double ours = Median(rates_["BM_DecodeIntoClips"]);
    const double base = Median(rates_["BM_LibsndfileReadLoop"]);
    if (ours <= 0 || base <= 0) return;
    std::printf("\nOGG decoding, %.1f s of audio in %zu files, median of %d rounds each:\n",
                TheCorpus().seconds, TheCorpus().files.size(), kRounds);
    std::printf("  into clips:            %8.0f s of audio per CPU second\n", ours);
    std::printf("  libsndfile read loop:  %8.0f s of audio per CPU second\n", base);
    std::printf("  ratio (ours / loop):   %8.3f\n", ours / base);
  }

 private:
  std::map<std::string, std::vector<double>> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Rounds of the two taken in turn, so a busy moment of the machine falls on both.
  for (int round = 1; round <= kRounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(("BM_DecodeIntoClips" + suffix).c_str(), BM_DecodeIntoClips)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LibsndfileReadLoop" + suffix).c_str(), BM_LibsndfileReadLoop)
        ->Unit(benchmark::kMillisecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(TheCorpus().folder, ec);
  return 0;
}
