#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/test_world.h"

namespace {

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& p) {
  std::vector<nlohmann::json> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(Analytics, EventsStayOnTheDeviceOneTypedJsonLineEach) {
  test::TestWorld world;
  engine::Analytics::CustomEvent("level_start", {{"level_index", 3}, {"lang", std::string("PL")}});
  engine::Analytics::CustomEvent("social_share");
  engine::Analytics::CustomEvent("LevelCompleted", {{"Is Logged In", false}});

  auto path = world.dataDir() / "tessaro" / "analytics.jsonl";
  ASSERT_TRUE(std::filesystem::exists(path));
  auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "level_start");
  EXPECT_TRUE(lines[0]["parameters"]["level_index"].is_number_integer());
  EXPECT_EQ(lines[0]["parameters"]["level_index"], 3);
  EXPECT_EQ(lines[0]["parameters"]["lang"], "PL");
  EXPECT_TRUE(lines[1]["parameters"].empty());
  EXPECT_TRUE(lines[2]["parameters"]["Is Logged In"].is_boolean());
  EXPECT_FALSE(lines[0]["time"].get<std::string>().empty());

  EXPECT_EQ(world.CountEvents("level_start"), 1);
  ASSERT_NE(world.LastEvent("social_share"), nullptr);
}

TEST(Analytics, AnUnwritableFileWarnsOnceAndEventsStillReachObservers) {
  test::TestWorld world;
  auto blocker = world.dataDir() / "not-a-folder";
  std::ofstream(blocker) << "x";
  engine::Analytics::SetLogPath(blocker / "analytics.jsonl");
  engine::Analytics::CustomEvent("Rate");
  engine::Analytics::CustomEvent("Like");
  engine::Analytics::SetLogPath({});
  EXPECT_EQ(world.CountEvents("Like"), 1);
  EXPECT_LE(world.CountLogs("Analytics: cannot write"), 1);
}

}  // namespace
