// Bundles at the size the game's largest ones reach, 50 MB:
//   - opening one from the bundle cache and loading every asset's bytes, against a plain
//     read() of the same file (the ratio should stay at 1.3 or below);
//   - downloading it from the content server over loopback through the network system,
//     against the curl command line fetching the same address.
// The input is made at start in a temporary folder and removed at the end. Ratios are
// printed after the benchmarks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content_server/content_server.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/asset_bundle_builder.h"
#include "platform/assets/bundle_cache.h"
#include "platform/assets/bundle_request.h"
#include "platform/net/download_handler_file.h"
#include "platform/net/network_system.h"
#include "platform/net/web_request.h"
#include "platform/store/paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kAssets = 50;
constexpr std::size_t kAssetBytes = 1 << 20;  // 50 assets of 1 MiB: a 50 MiB bundle

struct Input {
  fs::path folder;
  fs::path cachedFile;
  engine::Hash128 version;
  std::vector<std::string> names;
  std::unique_ptr<ContentServer> server;
  std::string url;
  std::uintmax_t size = 0;
};

Input& TheInput() {
  static Input input;
  return input;
}

// Pictures and recordings do not compress; neither does this, so the bundle stores it.
void MakeInput() {
  Input& in = TheInput();
  std::string pattern = (fs::temp_directory_path() / "tessaro-assets-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  in.folder = pattern;
  std::mt19937_64 random(2024);
  std::vector<std::uint64_t> block(kAssetBytes / 8);
  for (int i = 0; i < kAssets; ++i) {
    for (auto& word : block) word = random();
    char name[32];
    std::snprintf(name, sizeof name, "recording-%02d", i);
    in.names.push_back(name);
    fs::create_directories(in.folder / "src");
    std::ofstream out(in.folder / "src" / (std::string(name) + ".bytes"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(block.data()),
              static_cast<std::streamsize>(kAssetBytes));
  }
  fs::create_directories(in.folder / "server");
  std::string error;
  auto built = engine::AssetBundleBuilder::BuildFromFolder(
      in.folder / "src", in.folder / "server" / "lektor-pl", error);
  if (!built) throw std::runtime_error(error);
  in.size = fs::file_size(in.folder / "server" / "lektor-pl");

  engine::Paths::SetCachePath(in.folder / "cache");
  const fs::path temp = engine::BundleCache::NewTemporaryFile("lektor-pl");
  fs::copy_file(in.folder / "server" / "lektor-pl", temp);
  if (!engine::BundleCache::Store("lektor-pl", built->hash, temp, error))
    throw std::runtime_error(error);
  in.cachedFile = engine::BundleCache::CachedFile("lektor-pl", built->hash);
  in.version = built->hash;

  ContentServerOptions options;
  options.root = in.folder / "server";
  options.uploads = in.folder / "uploads";
  options.port = 0;
  in.server = std::make_unique<ContentServer>(options, [](const std::string&) {});
  if (!in.server->Start(error)) throw std::runtime_error(error);
  in.url = in.server->baseUrl() + "/lektor-pl";
}

void RemoveInput() {
  Input& in = TheInput();
  if (in.server) in.server->Stop();
  in.server.reset();
  std::error_code ignored;
  fs::remove_all(in.folder, ignored);
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(TheInput().size));
}

// --- reading from the cache ---

// The way the game gets a bundle it has: a request for a cached version, answered by the
// cache without the network.
void BM_CachedBundleLoadEveryAsset(benchmark::State& state) {
  const Input& in = TheInput();
  engine::NetworkSystem system;
  for (auto _ : state) {
    auto request = engine::BundleRequest::Get(in.url, in.version, 0);
    request->Send(system);
    engine::AssetBundle* bundle = request->bundle();
    if (!request->fromCache() || !bundle) {
      state.SkipWithError("the bundle was not answered from the cache");
      return;
    }
    std::size_t total = 0;
    for (const std::string& name : in.names) {
      auto bytes = bundle->LoadAssetBytes(name);
      total += bytes ? bytes->size() : 0;
      benchmark::DoNotOptimize(bytes);
    }
    bundle->Unload(true);
    if (total != kAssets * kAssetBytes) state.SkipWithError("short read");
  }
  SetBytes(state);
}
BENCHMARK(BM_CachedBundleLoadEveryAsset)->Unit(benchmark::kMillisecond)->UseRealTime();

// The best case for read(): one buffer, allocated and touched once, filled by the kernel.
void BM_CachedBundleBaselinePlainRead(benchmark::State& state) {
  const Input& in = TheInput();
  std::vector<std::uint8_t> bytes(in.size);
  for (auto _ : state) {
    const int fd = open(in.cachedFile.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
    benchmark::DoNotOptimize(bytes);
    if (done != in.size) state.SkipWithError("short read");
  }
  SetBytes(state);
}
BENCHMARK(BM_CachedBundleBaselinePlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- downloading over loopback ---

// Argument: the request's receive buffer in bytes (the game's default, and a large one to
// show what the small reads cost).
void BM_DownloadThroughNetworkSystem(benchmark::State& state) {
  const Input& in = TheInput();
  engine::NetworkSystem system;
  const fs::path out = in.folder / "download.ours";
  std::uint64_t polls = 0;
  for (auto _ : state) {
    auto request = engine::WebRequest::Get(in.url);
    request->receiveBufferBytes = state.range(0);
    auto handler = std::make_unique<engine::DownloadHandlerFile>(out);
    auto* file = handler.get();
    request->SetDownloadHandler(std::move(handler));
    request->Send(system);
    while (!request->isDone()) {
      system.Wait(5);
      system.Poll();
      ++polls;
    }
    if (request->result() != engine::WebRequestResult::Success || file->bytesWritten() != in.size) {
      state.SkipWithError(request->error().c_str());
      return;
    }
  }
  SetBytes(state);
  // What one frame's poll takes in: with the small receive buffer a download never
  // swallows megabytes in one frame.
  state.counters["bytes_per_poll"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(in.size) /
                         static_cast<double>(polls));
}
BENCHMARK(BM_DownloadThroughNetworkSystem)
    ->Arg(engine::WebRequest::Get("")->receiveBufferBytes)
    ->Arg(64 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DownloadBaselineCurlCommandLine(benchmark::State& state) {
  const Input& in = TheInput();
  if (access("/usr/bin/curl", X_OK) != 0) {
    state.SkipWithError("the curl command line is not installed");
    return;
  }
  const std::string out = (in.folder / "download.curl").string();
  for (auto _ : state) {
    std::vector<std::string> args = {"/usr/bin/curl", "-s", "-f", "-o", out, in.url};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  SetBytes(state);
}
BENCHMARK(BM_DownloadBaselineCurlCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;  // ms -> s
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    MakeInput();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assets_bench: cannot make the input: %s\n", e.what());
    RemoveInput();
    return 1;
  }
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto time = [&](const char* name) {
    auto it = reporter.seconds.find(std::string(name) + "/real_time");
    return it == reporter.seconds.end() ? 0.0 : it->second;
  };
  const double mb = static_cast<double>(TheInput().size) / 1e6;
  const double ours = time("BM_CachedBundleLoadEveryAsset"),
               plain = time("BM_CachedBundleBaselinePlainRead");
  if (ours > 0 && plain > 0)
    std::printf("\ncached %.1f MB bundle, every asset loaded / plain read(): %.2f (aim <= 1.3)\n",
                mb, ours / plain);
  const std::string small = std::to_string(engine::WebRequest::Get("")->receiveBufferBytes);
  const double download = time(("BM_DownloadThroughNetworkSystem/" + small).c_str());
  const double large = time("BM_DownloadThroughNetworkSystem/65536");
  const double curl = time("BM_DownloadBaselineCurlCommandLine");
  if (download > 0 && curl > 0)
    std::printf(
        "loopback download: network system %.0f MB/s (%s-byte reads; %.0f MB/s with 64 KiB reads), "
        "curl command line %.0f MB/s: ours / curl = %.2f\n",
        mb / download, small.c_str(), large > 0 ? mb / large : 0.0, mb / curl, curl / download);
  RemoveInput();
  benchmark::Shutdown();
  return 0;
}
