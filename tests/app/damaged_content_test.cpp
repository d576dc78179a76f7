// The real program on a copy of the content with one data file damaged by a number no
// double holds: a language the child does not use is left out and the game plays on in
// the child's language; a damaged scene ends the program with the reason, not an abort.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game_process.h"
#include "support/content_server_process.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

constexpr double kWait = 180;  // real seconds, for sanitizers on a loaded machine

struct DamageCase {
  const char* name;
  const char* file;  // in the content's data folder
  bool plays;        // the game reaches its stage menu; otherwise it ends with the reason
};

class DamagedContent : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedContent, PlaysOnOrEndsWithTheReason) {
  const DamageCase& c = GetParam();
  if (!fs::is_directory(test::GameProcess::ContentDir() / "server"))
    GTEST_SKIP() << "the generated content is not built (CMake target content)";
  const TempFolder folder;
  const fs::path dir = folder.path, data = dir / "content";
  fs::copy(test::TestWorld::SourceDir() / "data", data, fs::copy_options::recursive);
  const fs::path damaged = data / c.file;
  std::string text;
  {
    std::ifstream in(damaged, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t brace = text.find('{');
  ASSERT_NE(brace, std::string::npos);
  std::ofstream(damaged, std::ios::binary)
      << text.substr(0, brace + 1) << "\"x\": 1e400, " << text.substr(brace + 1);

  test::ContentServerProcess server;
  test::ContentServerProcess::Options o;
  o.root = test::GameProcess::ContentDir() / "server";
  o.uploads = dir / "uploads";
  std::string error;
  ASSERT_TRUE(server.Start(o, error)) << error;
  test::GameProcess game;
  ASSERT_TRUE(game.Start({"--headless", "--demo", "1", "--language", "PL", "--content-dir",
                          data.string(), "--server", server.baseUrl(), "--data-dir",
                          (dir / "data").string(), "--cache-dir", (dir / "cache").string()},
                         test::GameProcess::ContentDir(), error))
      << error;
  if (c.plays) {
    EXPECT_TRUE(game.WaitForLine("demo: stage menu shown", kWait)) << game.output();
    EXPECT_NE(game.output().find(fs::path(c.file).filename().string() + " is not valid JSON"),
              std::string::npos);
    game.Kill();
  } else {
    const std::optional<int> status = game.WaitForExit(kWait);
    ASSERT_TRUE(status.has_value()) << "no exit of its own:\n" << game.output();
    EXPECT_EQ(*status, 1) << game.output();
    EXPECT_TRUE(game.WaitForLine("number overflow parsing '1e400'", 0)) << game.output();
    EXPECT_NE(game.output().find(fs::path(c.file).filename().string()), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedContent,
    ::testing::Values(DamageCase{"ALanguageTheChildDoesNotUse", "languages/FR.json", true},
                      DamageCase{"TheLoaderScene", "scenes/loader.json", false},
                      DamageCase{"APartOfTheGameScene", "scenes/game/menu.json", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
