// The real program quitting (SIGTERM, as when the desktop session ends) sends its log to
// the content server before it goes: with the server there the log arrives under a name
// without the computer's name and leaves the device; with the server gone or silent the
// quit still ends by itself and the log stays for the next time.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "support/content_server_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr double kLineWait = 180;
// Real seconds the quit may take here: the game's own bound is a few seconds, the rest is
// room for sanitizers on a loaded machine.
constexpr double kQuitWait = 60;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
  return out;
}

enum class Server { Answers, Gone, Silent };

struct QuitCase {
  const char* name;
  Server server;
};

class LogUploadAtQuit : public ::testing::TestWithParam<QuitCase> {};

TEST_P(LogUploadAtQuit, TheQuitSendsTheLogOrKeepsIt) {
  if (!fs::is_directory(test::GameProcess::ContentDir() / "server"))
    GTEST_SKIP() << "the generated content is not built (CMake target content)";
  const TempFolder folder;
  const fs::path dir = folder.path, data = dir / "data", uploads = dir / "uploads";

  test::ContentServerProcess server;
  test::ContentServerProcess::Options o;
  o.root = test::GameProcess::ContentDir() / "server";
  o.uploads = uploads;
  std::string error;
  ASSERT_TRUE(server.Start(o, error)) << error;

  test::GameProcess game;
  ASSERT_TRUE(
      game.Start({"--headless", "--demo", "1", "--language", "PL", "--server", server.baseUrl(),
                  "--data-dir", data.string(), "--cache-dir", (dir / "cache").string()},
                 test::GameProcess::ContentDir(), error))
      << error;
  ASSERT_TRUE(game.WaitForLine("demo: stage menu shown", kLineWait)) << game.output();

  if (GetParam().server == Server::Gone) server.Kill();
  if (GetParam().server == Server::Silent) server.Freeze();

  const auto quitAt = std::chrono::steady_clock::now();
  const std::optional<int> status = game.Quit(SIGTERM, kQuitWait);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - quitAt).count();
  // A hung server that wakes up later would still take the request it holds.
  if (GetParam().server == Server::Silent) server.Kill();
  ASSERT_TRUE(status.has_value()) << "the quit did not end by itself:\n" << game.output();
  std::printf("%s: the quit took %.2f s\n", GetParam().name, seconds);

  const std::string local = ReadFile(data / "log.txt");
  const std::vector<fs::path> sent = FilesIn(uploads);
  if (GetParam().server == Server::Answers) {
    ASSERT_EQ(sent.size(), 1u) << game.output();
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    const std::string name = sent[0].filename().string();
    EXPECT_EQ(name.find(u.nodename), std::string::npos) << name;
    EXPECT_TRUE(name.ends_with(".txt")) << name;
    const std::string upload = ReadFile(sent[0]);
    EXPECT_NE(upload.find("OnApplicationQuit"), std::string::npos);
    EXPECT_NE(upload.find("Zapisanie stanu gry:"), std::string::npos);
    // What was sent left the device; only what was logged after it stays.
    EXPECT_EQ(local.find("OnApplicationQuit"), std::string::npos) << local;
  } else {
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(local.find("OnApplicationQuit"), std::string::npos) << local;
    EXPECT_NE(local.find("Zapisanie stanu gry:"), std::string::npos);
  }
  if (GetParam().server == Server::Silent) {
    EXPECT_NE(game.output().find("Serwer nie odpowiedzial"), std::string::npos) << game.output();
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, LogUploadAtQuit,
                         ::testing::Values(QuitCase{"ServerAnswers", Server::Answers},
                                           QuitCase{"ServerGone", Server::Gone},
                                           QuitCase{"ServerSilent", Server::Silent}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
