// The test world: an engine with a fixed frame time, a seeded Random, its own temporary
// data and cache folders, and a capture of every log line. Tests drive it frame by frame
// and assert on what a player would see.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "support/played_clips.h"
#include "support/temp_folder.h"

namespace test {

struct CapturedLog {
  engine::LogType type;
  std::string message;
  std::string stackTrace;
  std::string contextName;
};

class TestWorld {
 public:
  // Sound is mixed headless unless a test installs its own audio backend.
  explicit TestWorld(double dt = 0.02, std::uint32_t seed = 12345, bool headlessAudio = true);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  engine::Engine& engine() { return engine_; }
  double dt() const { return dt_; }

  // A fresh empty active scene, for tests that build their nodes in code.
  engine::Scene& NewScene(std::string name = "test");
  // Registers the file as build index `index` and loads it at once.
  bool LoadSceneFile(const std::string& path, std::string* error = nullptr, int index = 0);

  void RunFrames(int frames);
  void RunFor(double seconds);
  // Runs frames until pred holds (checked after each frame); false on timeout.
  bool RunUntil(const std::function<bool()>& pred, double timeoutSeconds);
  // The same for a wait on real I/O (a download, a server, a child process): pred is
  // checked before each frame, and the wait gives up only once `seconds` have passed in
  // game time and in real time both, with fast frames paced (see RealTimeWait).
  bool RunUntilReal(const std::function<bool()>& pred, double seconds);

  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& cacheDir() const { return cacheDir_; }

  const std::vector<CapturedLog>& logs() const { return logs_; }
  bool HasLog(std::string_view fragment) const;
  int CountLogs(std::string_view fragment) const;
  std::vector<std::string> Messages() const;
  void ClearLogs() { logs_.clear(); }

  // Every clip that started playing during the test, in order.
  const PlayedClips& playedClips() const { return played_; }
  PlayedClips& playedClips() { return played_; }

  // Every analytics event sent during the test, in order.
  const std::vector<engine::AnalyticsEvent>& analyticsEvents() const { return events_; }
  int CountEvents(std::string_view name) const;
  const engine::AnalyticsEvent* LastEvent(std::string_view name) const;

  // The repository's folder (for data files in tests).
  static std::filesystem::path SourceDir();

 private:
  // Declared before the engine, so it goes after it: the engine writes its log into the
  // data folder while it shuts down.
  TempFolder root_;
  std::filesystem::path dataDir_;
  std::filesystem::path cacheDir_;
  std::string savedData_, savedCache_;
  bool hadData_ = false, hadCache_ = false;
  engine::Engine engine_;
  double dt_;
  std::uint64_t logToken_ = 0;
  std::vector<CapturedLog> logs_;
  PlayedClips played_;
  std::uint64_t analyticsToken_ = 0;
  std::vector<engine::AnalyticsEvent> events_;
};

}  // namespace test
