#include "screens/log_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "content/asset_bundle_manager.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/net/reachability.h"
#include "platform/services/device_info.h"
#include "platform/store/bounded_file.h"
#include "platform/store/paths.h"
#include "support/content_server_process.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct RecordCase {
  const char* name;
  LogType type;
  std::string message;
  std::string trace;
  std::string expected;  // with the date "D"
};

class FileRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(FileRecords, FollowTheLogFormat) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(LogController::BuildRecord(c.message, c.trace, c.type, "[D]   ", "", ""), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FileRecords,
    ::testing::Values(RecordCase{"Plain", LogType::Log, "Start()", "", "[D]    Start()"},
                      RecordCase{"Warning", LogType::Warning, "uwaga", "at A\nat B\n",
                                 "[D]    uwaga\nLOGTYPE: Warning\nSTACK TRACE: at A\nat B\n"},
                      RecordCase{"Error", LogType::Error, "blad", "at A\n",
                                 "[D]    blad\nLOGTYPE: Error\nSTACK TRACE: at A\n"},
                      RecordCase{"Assert", LogType::Assert, "a", "t",
                                 "[D]    a\nLOGTYPE: Assert\nSTACK TRACE: t"},
                      RecordCase{"Exception", LogType::Exception, "e", "t",
                                 "[D]    e\nLOGTYPE: Exception\nSTACK TRACE: t"},
                      // Placeholders inside the message are replaced like the record's own.
                      RecordCase{"PlaceholdersInAMessage", LogType::Log, "x{DATE}y{RED}z{/RED}", "",
                                 "[D]    x[D]   yz"},
                      // Credentials never reach the file, addresses otherwise stay whole.
                      RecordCase{"CredentialsInAnAddress", LogType::Log,
                                 "GET https://kid:secret@cdn.example:9443/Tessaro/obrazki?a=b@c",
                                 "", "[D]    GET https://cdn.example:9443/Tessaro/obrazki?a=b@c"},
                      RecordCase{"AnAtInAPathIsKept", LogType::Log, "https://cdn.example/a@b/c", "",
                                 "[D]    https://cdn.example/a@b/c"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  std::string in;
  std::string out;
};

TEST(LogFileNames, ForbiddenCharactersBecomeUnderscores) {
  const std::vector<NameCase> cases = {
      {"slash", "Pixel/7_Android 14_id.txt", "Pixel_7_Android 14_id.txt"},
      {"nul", std::string("a\0b.txt", 7), "a_b.txt"},
      {"plain", "laptop_Linux 6.1_abc.txt", "laptop_Linux 6.1_abc.txt"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogController::ReplaceInvalidChars(c.in), c.out);
  }
}

class LogControllerTest : public ::testing::Test {
 protected:
  LogControllerTest() { world.NewScene(); }
  ~LogControllerTest() override {
    Tessaro::myServerAndroid.clear();
    engine::Reachability::SetOverride(std::nullopt);
  }

  fs::path LogFile() const { return engine::Paths::PersistentDataPath() / "log.txt"; }

  test::TestWorld world;
};

TEST_F(LogControllerTest, MakesItsOwnNodeThatOutlivesTheSceneAndWritesEveryMessage) {
  LogController* log = LogController::instance();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->node()->name, "LogController");
  EXPECT_EQ(LogController::instance(), log);
  EXPECT_EQ(log->logPath, LogFile().string());
  engine::Debug::Log("Tessaro Awake()");
  engine::Debug::LogError("cos poszlo zle");
  const std::string text = ReadFile(LogFile());
  const std::regex plain(R"(^\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\]    Tessaro Awake\(\)\n)");
  EXPECT_TRUE(std::regex_search(text, plain)) << text;
  EXPECT_NE(text.find("]    cos poszlo zle\nLOGTYPE: Error\nSTACK TRACE: "), std::string::npos);
  world.NewScene("next");
  engine::Debug::Log("after the scene change");
  EXPECT_EQ(LogController::instance(), log);
  EXPECT_NE(ReadFile(LogFile()).find("after the scene change"), std::string::npos);
}

TEST_F(LogControllerTest, StopsWritingWhenDisabled) {
  LogController* log = LogController::instance();
  log->SetEnabled(false);
  engine::Debug::Log("not kept");
  log->SetEnabled(true);
  engine::Debug::Log("kept");
  const std::string text = ReadFile(LogFile());
  EXPECT_EQ(text.find("not kept"), std::string::npos);
  EXPECT_NE(text.find("kept"), std::string::npos);
}

TEST_F(LogControllerTest, TheUploadsFileNameIsPlainAndCarriesNoComputerName) {
  const std::string name =
      LogController::ReplaceInvalidChars(LogController::instance()->GetDeviceID() + ".txt");
  EXPECT_EQ(name.find('/'), std::string::npos);
  // The computer's name is often its owner's; the game's own identifier tells logs apart.
  EXPECT_EQ(name.find(engine::DeviceInfo::deviceName()), std::string::npos) << name;
  EXPECT_NE(name.find("_" + engine::DeviceInfo::deviceUniqueIdentifier() + ".txt"),
            std::string::npos)
      << name;
}

TEST_F(LogControllerTest, YearsOfLoggingKeepTheNewestRecordsInTwoBoundedFiles) {
  LogController* log = LogController::instance();
  const std::string filler(1000, 'x');
  const int records = static_cast<int>(LogController::kMaxLogBytes / 1000) * 5 / 2;
  for (int i = 0; i < records; ++i) engine::Debug::Log("wpis " + std::to_string(i) + " " + filler);
  const fs::path older = engine::BoundedFile::Older(log->logPath);
  EXPECT_LE(fs::file_size(LogFile()), LogController::kMaxLogBytes);
  EXPECT_LE(fs::file_size(older), LogController::kMaxLogBytes);
  const std::string kept = ReadFile(older) + ReadFile(LogFile());
  EXPECT_EQ(kept.find("wpis 0 "), std::string::npos);
  EXPECT_NE(kept.find("wpis " + std::to_string(records - 1) + " "), std::string::npos);
}

TEST_F(LogControllerTest, WithoutANetworkNothingIsSentAndTheFileStays) {
  engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
  LogController* log = LogController::instance();
  engine::Debug::Log("zapis");
  log->UploadLog();
  world.RunFrames(2);
  EXPECT_TRUE(world.HasLog("Brak internetu. Log nie zostal wyslany na serwer"));
  EXPECT_NE(ReadFile(LogFile()).find("zapis"), std::string::npos);
}

TEST_F(LogControllerTest, AMissingFileIsSaidAndNotSent) {
  engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  LogController* log = LogController::instance();
  log->SetEnabled(false);  // nothing reaches the file
  log->SetEnabled(true);
  std::error_code ec;
  fs::remove(LogFile(), ec);
  log->logPath = (world.dataDir() / "elsewhere" / "log.txt").string();
  log->UploadLog();
  world.RunFrames(1);
  EXPECT_TRUE(world.HasLog("File does not exist: " + log->logPath));
}

class LogUpload : public LogControllerTest {
 protected:
  void SetUp() override {
    engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    options.root = world.dataDir() / "server";
    options.uploads = world.dataDir() / "uploads";
    fs::create_directories(options.root);
    std::string error;
    ASSERT_TRUE(server.Start(options, error)) << error;
    Tessaro::myServerAndroid = server.baseUrl();
    log = LogController::instance();
    fileName = LogController::ReplaceInvalidChars(log->GetDeviceID() + ".txt");
  }

  bool Upload() {
    world.ClearLogs();
    log->UploadLog();
    return world.RunUntilReal([&] { return world.HasLog("Log gry zostal zapisany na serwerze: "); },
                              10.0);
  }

  test::ContentServerProcess::Options options;
  test::ContentServerProcess server;
  LogController* log = nullptr;
  std::string fileName;
};

TEST_F(LogUpload, TheServerGetsTheWholeFileAndTheUploadedPartLeavesIt) {
  engine::Debug::Log("pierwszy wpis");
  engine::Debug::LogWarning("drugi wpis");
  const std::string before = ReadFile(LogFile());
  ASSERT_TRUE(Upload());
  ASSERT_TRUE(world.HasLog("Log gry zostal zapisany na serwerze: " + fileName))
      << world.Messages().back();
  EXPECT_EQ(ReadFile(options.uploads / fileName), before);
  // What was uploaded is gone; only what came after it (the success line) stays.
  const std::string after = ReadFile(LogFile());
  EXPECT_EQ(after.find("pierwszy wpis"), std::string::npos);
  EXPECT_EQ(after.find("drugi wpis"), std::string::npos);
  EXPECT_NE(after.find("Log gry zostal zapisany na serwerze: "), std::string::npos);
  // The next upload sends only the new part; the server keeps both.
  engine::Debug::Log("trzeci wpis");
  const std::string second = ReadFile(LogFile());
  ASSERT_TRUE(Upload());
  EXPECT_EQ(ReadFile(options.uploads / fileName), before + second);
}

TEST_F(LogUpload, TheOlderFileGoesFirstAndBothLeaveTheDevice) {
  const std::string filler(1000, 'x');
  const int records = static_cast<int>(LogController::kMaxLogBytes / 1000) * 3 / 2;
  for (int i = 0; i < records; ++i) engine::Debug::Log("wpis " + std::to_string(i) + " " + filler);
  const fs::path older = engine::BoundedFile::Older(log->logPath);
  ASSERT_TRUE(fs::exists(older));
  const std::string before = ReadFile(older) + ReadFile(LogFile());
  ASSERT_TRUE(Upload());
  EXPECT_EQ(ReadFile(options.uploads / fileName), before);
  EXPECT_FALSE(fs::exists(older));
  EXPECT_EQ(ReadFile(LogFile()).find("wpis "), std::string::npos);
}

TEST_F(LogUpload, BeforeTheQuitTheAnswerIsAwaitedWithoutAFrame) {
  engine::Debug::Log("ostatni wpis");
  const std::string before = ReadFile(LogFile());
  log->UploadLogBeforeQuit();
  EXPECT_TRUE(world.HasLog("Log gry zostal zapisany na serwerze: " + fileName));
  EXPECT_EQ(ReadFile(options.uploads / fileName), before);
  EXPECT_EQ(ReadFile(LogFile()).find("ostatni wpis"), std::string::npos);
}

TEST_F(LogUpload, TheQuitTakesOverAnUploadOnItsWay) {
  engine::Debug::Log("w drodze");
  const std::string before = ReadFile(LogFile());
  log->UploadLog();  // sent; its answer would come in a later frame
  log->UploadLogBeforeQuit();
  EXPECT_EQ(ReadFile(options.uploads / fileName), before);  // once, not twice
  world.RunFrames(3);  // the frame routine finds the upload taken and ends
  EXPECT_EQ(world.CountLogs("Log gry zostal zapisany na serwerze: "), 1);
}

TEST_F(LogUpload, WhatIsLoggedWhileTheUploadRunsStaysForTheNextOne) {
  engine::Debug::Log("przed");
  log->UploadLog();
  engine::Debug::Log("w trakcie");  // after the file was read, before the answer
  ASSERT_TRUE(world.RunUntilReal([&] { return world.HasLog("Log gry zostal zapisany"); }, 10.0));
  EXPECT_EQ(ReadFile(options.uploads / fileName).find("w trakcie"), std::string::npos);
  const std::string after = ReadFile(LogFile());
  EXPECT_EQ(after.find("przed"), std::string::npos);
  EXPECT_NE(after.find("w trakcie"), std::string::npos);
}

TEST_F(LogUpload, AFailedUploadKeepsTheFileForTheNextOne) {
  engine::Debug::Log("nie zgubic");
  const std::string before = ReadFile(LogFile());
  // A wrong folder on the server: an error status.
  Tessaro::myServerAndroid = server.baseUrl() + "/missing";
  log->UploadLog();
  ASSERT_TRUE(world.RunUntilReal([&] { return world.HasLog("404"); }, 10.0));
  EXPECT_FALSE(world.HasLog("Log gry zostal zapisany"));
  EXPECT_EQ(ReadFile(LogFile()).find(before), 0u);
  // The server gone: a connection error, the file still there.
  server.Stop();
  Tessaro::myServerAndroid = "http://127.0.0.1:1/Tessaro";
  world.ClearLogs();
  log->UploadLog();
  ASSERT_TRUE(world.RunUntilReal([&] { return world.CountLogs("127.0.0.1") > 0; }, 10.0));
  EXPECT_FALSE(world.HasLog("Log gry zostal zapisany"));
  EXPECT_EQ(ReadFile(LogFile()).find(before), 0u);
  EXPECT_FALSE(fs::exists(options.uploads / fileName));
  // Back again: everything since the start goes up at once.
  std::string error;
  ASSERT_TRUE(server.Start(options, error)) << error;
  Tessaro::myServerAndroid = server.baseUrl();
  ASSERT_TRUE(Upload());
  const std::string uploaded = ReadFile(options.uploads / fileName);
  EXPECT_EQ(uploaded.find(before), 0u);
  EXPECT_NE(uploaded.find("404"), std::string::npos);
}

}  // namespace
