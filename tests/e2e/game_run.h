// The whole game for end-to-end tests: the two scenes from data/scenes on the generated
// content, the real content server on a loopback port, persistent data and cache in the
// test world's temporary folders, and a player that acts only through scripted touches.
// A "run" is one start of the program; Restart() ends it (the application quits) and
// starts the program again on the same folders, as a child starting the game tomorrow.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/demo_player.h"
#include "platform/input/scripted_input.h"
#include "support/content_server_process.h"
#include "support/test_world.h"

namespace test {

class GameRun {
 public:
  GameRun();
  ~GameRun();

  // The generated content of this build tree ($TESSARO_CONTENT_DIR).
  static std::filesystem::path ContentDir();

  bool StartServer(std::string& error);
  // The game asks another server instead ("http://127.0.0.1:PORT"), one a test runs.
  void UseServer(const std::string& host);
  void StopServer() { server_.Stop(); }
  // Starts the stopped server again at the address the game knows.
  bool RestartServerOnSamePort(std::string& error);
  ContentServerProcess& server() { return server_; }
  const std::filesystem::path& uploads() const { return uploads_; }
  // The program's cache folder ($XDG_CACHE_HOME), where downloaded bundles are kept.
  const std::filesystem::path& cacheDir() const { return cacheDir_; }

  // Starts the program: scene 0 (the loader), which brings the game scene.
  bool Start(std::string& error);
  // The application quits (saving as it does) and starts again on the same folders.
  bool Restart(std::string& error);

  TestWorld& world() { return *world_; }
  bool running() const { return world_ != nullptr; }
  engine::ScriptedInput& input() { return *input_; }

  // Runs frames until `pred` holds or `seconds` of game time pass: for what the game does
  // by itself (a camera drive, a screen's animation).
  bool RunUntil(const std::function<bool()>& pred, double seconds);
  // The same for what waits on the content server (a start, a download, an upload): it
  // gives up only once `seconds` have passed in game time and in real time both
  // (TestWorld::RunUntilReal).
  bool RunUntilReal(const std::function<bool()>& pred, double seconds);
  // Plays like a child through `stages` stages with the demo player; its lines go to a
  // string. True when it finished them. Play meets downloads on its way, so its budget
  // is counted as RunUntilReal counts it.
  bool Play(int stages, double seconds, const std::string& language = "");
  // Plays the same way until `pred` holds; false when `seconds` pass first.
  bool PlayUntil(const std::function<bool()>& pred, double seconds,
                 const std::string& language = "");
  const std::string& playLog() const { return playLog_; }
  // The demo player's options for Play and PlayUntil; each call sets the stages, the
  // language and where its lines go.
  DemoPlayer::Options& playOptions() { return playOptions_; }

  // --- a finger on the interface and the Back key; each runs the frames it takes ---
  // The node at a scene path of the game ("/Canvas/GUIs/Logo/ButtonMenu"), or none.
  engine::Node* Find(const std::string& path) const;
  // The middle of an interface element on the screen, in pixels, when a finger there
  // would touch it: it is shown and nothing of the interface lies over it.
  std::optional<engine::Vector2> PointOf(const std::string& path) const;
  // Taps that element like a finger (down, two frames, up) and lets the game react for
  // `settleFrames` frames; false, touching nothing, when a finger cannot reach it.
  bool Tap(const std::string& path, int settleFrames = 10);
  // The device's Back key (Escape): down in one frame, up in the next.
  void PressBack();

 private:
  bool PlayUntil(const std::function<bool()>& pred, double seconds, const std::string& language,
                 int stages, bool* done);

  std::unique_ptr<TestWorld> world_;
  engine::ScriptedInput* input_ = nullptr;
  ContentServerProcess server_;
  std::filesystem::path uploads_;
  std::filesystem::path dataDir_, cacheDir_;
  std::string playLog_;
  DemoPlayer::Options playOptions_;
};

}  // namespace test
