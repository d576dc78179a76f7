#include "start_figures.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "game_process.h"
#include "support/content_server_process.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// These fragments have to match what the game prints; if the wording changes there, the waits
// below run into their timeouts.
constexpr const char* kMenuLine = "demo: stage menu shown";
constexpr const char* kWordLine = "demo: word spelled";

// Reads every file once, start to end, as plain reads; seconds.
double ReadAll(const std::vector<fs::path>& files, std::uint64_t& bytes) {
  // Made once and before the clock starts, so the time holds no allocation of the buffer.
  static std::vector<char> buffer(1 << 20);
  bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const fs::path& f : files) {
    const int fd = open(f.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened is skipped; `bytes` holds only what was really read in this
    // pass.
    if (fd < 0) continue;
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
      bytes += static_cast<std::uint64_t>(n);
    close(fd);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception; the caller reports that as an empty cache.
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file()) files.push_back(e.path());
  return files;
}

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

// The "realtime" of the last analytics event about the narrator's bundle, this start's
// (the game appends its analytics as JSON lines in its data folder).
std::optional<double> VoiceBundleClock(const fs::path& dataDir) {
  std::ifstream in(dataDir / "analytics.jsonl");
  std::optional<double> last;
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"Asset Bundle\":\"lektor-") == std::string::npos) continue;
    const auto at = line.find("\"realtime\":");
    // 11 is the length of "realtime": with its quotes and colon. strtod stops at the first
    // character that is not part of the number, so "realtime":12.5, gives 12.5. Later matches
    // overwrite earlier ones.
    if (at != std::string::npos) last = std::strtod(line.c_str() + at + 11, nullptr);
  }
  return last;
}

constexpr double kRestSeconds = 4;  // seconds of frames over which CPU use is read

// CPU seconds per wall second over the next `seconds` of the program's frames.
double CpuOver(GameProcess& p, double seconds) {
  const double cpu = p.CpuSeconds();
  p.Run(seconds);
  return (p.CpuSeconds() - cpu) / seconds;
}

// 3. The cached start in a window, beside the yardstick in each round: each one's first
// frame, the yardstick's memory and CPU, the game's CPU at the stage menu; then once, the
// demo spelling words in a window, and the memory it took.
void MeasureInAWindow(const StartOptions& o, std::vector<std::string> args,
                      const std::map<std::string, std::string>& env, const fs::path& pristine,
                      const fs::path& data, StartFigures& f) {
  if (!std::getenv("DISPLAY")) {
    f.windowError = "no display (scripts/bench runs this under Xvfb)";
    return;
  }
  args.erase(std::find(args.begin(), args.end(), "--headless"));
  const auto fresh = [&] {
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::copy(pristine, data, fs::copy_options::recursive);
  };
  std::vector<std::string> atRest = args;
  const auto demo = std::find(atRest.begin(), atRest.end(), "--demo");  // "--demo", "1"
  atRest.erase(demo, demo + 2);
  for (int round = 0; round < o.windowRounds; ++round) {
    GameProcess y;
    if (!y.Start(o.yardstick, {"100000"}, {}, f.windowError)) return;
    const auto first = y.WaitForLine("yardstick: first frame", 30);
    if (!first) {
      f.windowError = "the yardstick showed no frame:\n" + y.Tail();
      return;
    }
    f.yardstickFirstFrame.push_back(*first);
    f.yardstickCpu.push_back(CpuOver(y, kRestSeconds));
    f.yardstickPeakMiB.push_back(MiB(y.PeakResidentKiB()));
    y.Kill();

    fresh();
    GameProcess game;
    if (!game.Start(o.game, atRest, env, f.windowError)) return;
    // The menu comes once the language is switched and the cubes have rolled in.
    const auto menu = game.WaitForLine("Aktywuj etap:", 120);
    if (!menu) {
      f.windowError = "the game in a window did not reach the menu:\n" + game.Tail();
      return;
    }
    if (const auto shown = game.FirstLine("First frame shown")) f.gameFirstFrame.push_back(*shown);
    game.Run(2);
    f.menuCpu.push_back(CpuOver(game, kRestSeconds));
    game.Kill();
  }
  fresh();
  GameProcess game;
  if (!game.Start(o.game, args, env, f.windowError)) return;
  if (game.WaitForLine(kWordLine, 300, o.windowWords))
    f.windowPlayPeakMiB.push_back(MiB(game.PeakResidentKiB()));
  else
    f.notes.push_back("in a window the demo did not spell " + std::to_string(o.windowWords) +
                      " words:\n" + game.Tail(8));
  game.Kill();
}

}  // namespace

StartFigures MeasureStarts(const StartOptions& o) {
  StartFigures f;
  char pattern[] = "/tmp/tessaro-game-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    f.error = "no temporary folder";
    return f;
  }
  const fs::path root = pattern;
  const fs::path data = root / "data", pristine = root / "data-after-first-start";
  const fs::path cache = root / "cache", uploads = root / "uploads";
  for (const fs::path& p : {data, cache, uploads}) fs::create_directories(p);
  struct Cleanup {
    fs::path root;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  } cleanup{root};

  test::ContentServerProcess server;
  test::ContentServerProcess::Options so;
  so.root = o.contentDir / "server";
  so.uploads = uploads;
  if (!server.Start(so, f.error)) return f;
  const std::string address = server.baseUrl();

  const std::map<std::string, std::string> env = {
      {"TESSARO_RESOURCES_DIR", (o.contentDir / "resources").string()},
      {"TESSARO_DATA_DIR", (o.sourceDir / "data").string()},
      {"XDG_DATA_HOME", (root / "xdg-data").string()},
      {"XDG_CACHE_HOME", (root / "xdg-cache").string()}};
  const std::vector<std::string> args = {"--headless",  "--demo",      "1",
                                         "--server",    address,       "--data-dir",
                                         data.string(), "--cache-dir", cache.string()};

  // 1. The first start fills the cache; the demo chooses the language and plays the first
  // stage, and the program quits as it does, keeping the progress.
  {
    GameProcess first;
    if (!first.Start(o.game, args, env, f.error)) return f;
    const auto menu = first.WaitForLine(kMenuLine, 300);
    if (!menu) {
      f.error = "the first start did not reach the stage menu:\n" + first.Tail();
      return f;
    }
    f.firstStartToMenu = *menu;
    const auto status = first.WaitForExit(600);
    if (status != 0)
      f.notes.push_back("the first start's demo did not finish its stage (status " +
                        (status ? std::to_string(*status) : std::string("timeout")) + ")");
  }
  server.Stop();  // nobody answers at the address the game knows
  fs::copy(data, pristine, fs::copy_options::recursive);

  const std::vector<fs::path> files = FilesUnder(cache);
  f.bundleFiles = static_cast<int>(files.size());
  if (files.empty()) {
    f.error = "the first start left nothing in the cache " + cache.string();
    return f;
  }

  // 2. Cached starts, each from the same saved state, each beside the plain reads.
  for (int i = 0; i < o.starts; ++i) {
    f.reads.push_back(ReadAll(files, f.bundleBytes));
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::copy(pristine, data, fs::copy_options::recursive);

    GameProcess game;
    if (!game.Start(o.game, args, env, f.error)) return f;
    const auto menu = game.WaitForLine(kMenuLine, 120);
    if (!menu) {
      f.notes.push_back("cached start " + std::to_string(i + 1) + " did not reach the menu:\n" +
                        game.Tail());
      continue;
    }
    f.menuPeakMiB.push_back(MiB(game.PeakResidentKiB()));
    f.toMenu.push_back(*menu);
    const auto marker = [&](const char* line, std::vector<double>& into) {
      if (auto at = game.FirstLine(line)) into.push_back(*at);
    };
    marker("Loader Awake()", f.loaderAwake);
    marker("Tessaro Awake()", f.gameAwake);
    marker("LoadMainAssetBundles() finished", f.bundlesLoaded);
    const auto switchFrom = game.FirstLine("Przelaczam na jezyk:");
    const auto switchTo = game.FirstLine("Aktywuj etap:");
    if (switchFrom && switchTo) f.languageSwitch.push_back(*switchTo - *switchFrom);
    if (game.WaitForLine(kWordLine, 180, o.words))
      f.wordsPeakMiB.push_back(MiB(game.PeakResidentKiB()));
    else
      f.notes.push_back("cached start " + std::to_string(i + 1) + ": the demo did not spell " +
                        std::to_string(o.words) + " words:\n" + game.Tail(8));
    game.Kill();
    if (auto clock = VoiceBundleClock(data)) f.gameClockAtMenu.push_back(*clock);
  }
  f.ok = !f.toMenu.empty();
  if (!f.ok) f.error = "no cached start reached the menu";
  if (f.ok) MeasureInAWindow(o, args, env, pristine, data, f);
  return f;
}

}  // namespace bench
