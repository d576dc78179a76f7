// The content server under load, beside nginx serving the same files on the same machine
// in the same run: requests per second and the median and 99th-percentile latency of 1,
// 100 and 500 clients fetching a manifest and a bundle, without and with 50 slow clients
// trickling their requests at the same server. Each figure is printed beside nginx's, with
// the ratio (ours / nginx).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "server/nginx_process.h"
#include "server/slow_clients.h"
#include "server/wrk_run.h"
#include "support/content_server_process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWorkers = 2;  // threads of the content server, processes of nginx
constexpr int kSlowClients = 50;

struct Served {
  std::string manifest;
  std::string bundle;
};

// The game's Polish narrator bundle and its manifest when the content is built, else a
// bundle-sized file of random bytes and a manifest-sized text.
Served MakeRoot(const fs::path& root) {
  fs::create_directories(root);
  const fs::path content = fs::path(TESSARO_BENCH_CONTENT_DIR) / "server";
  if (fs::exists(content / "lektor-pl") && fs::exists(content / "lektor-pl.manifest")) {
    fs::copy_file(content / "lektor-pl", root / "lektor-pl");
    fs::copy_file(content / "lektor-pl.manifest", root / "lektor-pl.manifest");
    return {"lektor-pl.manifest", "lektor-pl"};
  }
  std::mt19937_64 random(22);
  std::vector<std::uint64_t> bytes((2u << 20) / 8);
  for (auto& b : bytes) b = random();
  std::ofstream(root / "bundle", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size() * 8));
  std::ofstream(root / "bundle.manifest") << "ManifestFileVersion: 0\nCRC: 12345\n"
                                          << std::string(900, '#') << "\n";
  return {"bundle.manifest", "bundle"};
}

struct Pair {
  WrkFigures ours;
  WrkFigures nginx;
};

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

constexpr int kRounds = 3;

// Each figure's median over the runs; errors summed; not ok if any run failed.
WrkFigures Median(std::vector<WrkFigures> runs) {
  WrkFigures m;
  m.ok = true;
  for (const WrkFigures& r : runs) {
    m.ok = m.ok && r.ok;
    m.errors += r.errors;
    if (!r.ok) m.error += r.error;
  }
  auto median = [&](double WrkFigures::*field) {
    std::vector<double> v;
    for (const WrkFigures& r : runs) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  m.requestsPerSecond = median(&WrkFigures::requestsPerSecond);
  m.p50Ms = median(&WrkFigures::p50Ms);
  m.p99Ms = median(&WrkFigures::p99Ms);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 2;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--seconds") seconds = std::max(1, std::atoi(argv[i + 1]));
  if (std::system("command -v wrk >/dev/null && command -v nginx >/dev/null") != 0) {
    std::fprintf(stderr, "server_bench: needs wrk and nginx (scripts/setup installs them)\n");
    return 1;
  }

  std::string pattern = (fs::temp_directory_path() / "tessaro-server-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path folder = pattern;
  // nginx's workers run as another user: they must be able to read the files.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const Served served = MakeRoot(folder / "root");

  test::ContentServerProcess ours;
  test::ContentServerProcess::Options options{folder / "root", folder / "uploads"};
  // Every client of the benchmark comes from 127.0.0.1.
  options.extraArgs = {"--workers", std::to_string(kWorkers), "--max-client-connections",
                       "4000",      "--max-connections",      "4000"};
  std::string error;
  if (!ours.Start(options, error, TESSARO_BENCH_SERVER)) {
    std::fprintf(stderr, "server_bench: %s\n", error.c_str());
    return 1;
  }
  NginxProcess nginx;
  if (!nginx.Start(folder / "root", folder / "nginx", kWorkers, error)) {
    std::fprintf(stderr, "server_bench: %s\n", error.c_str());
    return 1;
  }

  std::printf(
      "content server against nginx, %d threads / worker processes each, wrk %d s per run, "
      "median of %d runs; ratio = ours / nginx\n",
      kWorkers, seconds, kRounds);
  std::printf("%-9s %7s %4s | %9s %9s %5s | %7s %7s %5s | %7s %7s %5s | %s\n", "file", "clients",
              "slow", "req/s", "nginx", "ratio", "p50 ms", "nginx", "ratio", "p99 ms", "nginx",
              "ratio", "errors ours/nginx");
  bool failed = false;
  double worstP99 = 0;
  std::vector<std::string> slowNotes;
  for (const std::string& file : {served.manifest, served.bundle}) {
    for (int clients : {1, 100, 500}) {
      double calmP99 = 0, calmNginxP99 = 0;
      for (int slow : {0, kSlowClients}) {
        // The machine is shared: each figure is the median of three runs, the two servers
        // taking turns, so a burst of other work falls on both alike.
        std::vector<WrkFigures> oursRuns, nginxRuns;
        int cutOurs = 0, cutNginx = 0;
        for (int round = 0; round < kRounds; ++round) {
          for (int turn = 0; turn < 2; ++turn) {
            const bool isOurs = (turn + round) % 2 == 0;
            const int port = isOurs ? ours.port() : nginx.port();
            std::unique_ptr<SlowClients> trickle;
            if (slow) trickle = std::make_unique<SlowClients>(port, slow, "/Tessaro/" + file);
            WrkFigures f = RunWrk("http://127.0.0.1:" + std::to_string(port) + "/Tessaro/" + file,
                                  clients, seconds);
            if (trickle) (isOurs ? cutOurs : cutNginx) += trickle->cutOff();
            (isOurs ? oursRuns : nginxRuns).push_back(f);
          }
        }
        Pair p{Median(oursRuns), Median(nginxRuns)};
        if (!p.ours.ok || !p.nginx.ok) {
          std::fprintf(stderr, "server_bench: wrk failed:\n%s%s\n", p.ours.error.c_str(),
                       p.nginx.error.c_str());
          failed = true;
          continue;
        }
        const std::string name = file == served.manifest ? "manifest" : "bundle";
        std::printf(
            "%-9s %7d %4d | %9.0f %9.0f %5.2f | %7.2f %7.2f %5.2f | %7.2f %7.2f %5.2f | "
            "%ld/%ld\n",
            name.c_str(), clients, slow, p.ours.requestsPerSecond, p.nginx.requestsPerSecond,
            Ratio(p.ours.requestsPerSecond, p.nginx.requestsPerSecond), p.ours.p50Ms, p.nginx.p50Ms,
            Ratio(p.ours.p50Ms, p.nginx.p50Ms), p.ours.p99Ms, p.nginx.p99Ms,
            Ratio(p.ours.p99Ms, p.nginx.p99Ms), p.ours.errors, p.nginx.errors);
        std::fflush(stdout);
        worstP99 = std::max(worstP99, Ratio(p.ours.p99Ms, p.nginx.p99Ms));
        if (slow == 0) {
          calmP99 = p.ours.p99Ms;
          calmNginxP99 = p.nginx.p99Ms;
        } else {
          char note[200];
          std::snprintf(note, sizeof note,
                        "%-9s %4d clients: p99 with/without slow clients %.2f (nginx %.2f); "
                        "slow ones cut off %d (nginx %d)",
                        name.c_str(), clients, Ratio(p.ours.p99Ms, calmP99),
                        Ratio(p.nginx.p99Ms, calmNginxP99), cutOurs, cutNginx);
          slowNotes.push_back(note);
        }
      }
    }
  }
  std::printf("worst p99 ratio (ours / nginx): %.2f (goal: at most 1.50)\n", worstP99);
  for (const std::string& note : slowNotes) std::printf("%s\n", note.c_str());

  nginx.Stop();
  ours.Stop();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return failed ? 1 : 0;
}
