// The game playing itself: a player that looks at what the game shows (the cameras, the
// screens, the controller's location) and acts only through scripted touches at screen
// points, like a finger. It picks a language on a first start, swipes the stage menu to
// the last unlocked stage, taps its cube, drags the right cubes into the fields word after
// word, and waits for the next stage to unlock. It prints one line per event a parent
// would care about and stops with a summary, or with the reason when the game got stuck.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "game/gdzie_jestesmy.h"
#include "platform/core/math.h"

namespace engine {
class Engine;
class Node;
class ScriptedInput;
}  // namespace engine

class Kostka;
class Pole;

class DemoPlayer {
 public:
  struct Options {
    int stages = 1;                       // stages to finish
    std::string language;                 // chosen on the chooser; empty: the first shown
    std::filesystem::path screenshotDir;  // empty: no pictures
    double stuckAfter = 120;              // game seconds without progress that mean stuck
    double stuckAfterReal = 30;           // and seconds of the wall clock, for downloads
    // Ends the demo (as finished) once the menu, board and success pictures are saved
    // (at once without a screenshot folder), without playing the rest of the stage.
    bool stopAfterPictures = false;
    std::FILE* out = stdout;
  };

  DemoPlayer(engine::Engine& engine, engine::ScriptedInput& input, Options options);

  // Called once per frame before the engine's frame: looks and, when the last gesture has
  // played out, decides the next one.
  void Tick();
  // Called after the engine's frame: stores a requested picture.
  void AfterFrame();

  bool finished() const { return finished_; }
  // 0 when every stage asked for was finished, else non-zero.
  int exitCode() const { return exitCode_; }

 private:
  void Say(const std::string& line);
  // With TESSARO_DEMO_TRACE set: what the player decides, for finding out why it stalls.
  void Trace(const std::string& line) const;
  void Fail(const std::string& reason);
  void Progress();
  void Watch();
  // One more stage played through (its successor unlocked, or the last one finished).
  void StageDone(const std::string& line);
  void Act();
  bool ChooseLanguage();
  // The in-house advert, which comes up over the menu or the board after some unlocks:
  // closed with its Close button, as a parent would.
  bool CloseAdvert();
  bool PlayMenu();
  bool PlayBoard();
  void TapScreen(const engine::Vector2& point);
  void DragScreen(const engine::Vector2& from, const engine::Vector2& to);
  void RequestPicture(const std::string& name);
  // The moments worth a picture: the menu at rest after its glide in, the board with its
  // cubes at rest and the word partly spelled, the score panel with every gold box lit
  // and the word's points counted in.
  bool MenuSettled();
  bool PartlySpelled() const;  // a field holds its letter and another waits for one
  bool BoardAtRest() const;
  bool ScoreCounted();
  // With stopAfterPictures: ends the demo once the last picture is written.
  void FinishIfPicturesDone();
  std::optional<engine::Vector2> ScreenPoint(const engine::Vector3& world, bool board) const;
  // A screen point where a touch lands on this cube first; otherwise nothing, with the
  // cube that covers it (if any) in `inTheWay`.
  std::optional<engine::Vector2> GrabPoint(Kostka& cube, Kostka*& inTheWay) const;

  engine::Engine& engine_;
  engine::ScriptedInput& input_;
  Options options_;

  bool finished_ = false;
  int exitCode_ = 0;
  double lastProgress_ = 0;  // game seconds
  // The wall clock's, not the engine's real time: headless frames advance that by their
  // fixed step.
  std::chrono::steady_clock::time_point lastProgressReal_;
  int waitFrames_ = 0;      // frames to let the game react before the next gesture
  std::string waitingFor_;  // why the last look found nothing to do

  // What was seen last frame, to notice changes.
  GdzieJestesmy lastLocation_ = GdzieJestesmy::Inicjalizacja;
  int lastScore_ = -1;
  int unlockedCount_ = -1;
  int stagesDone_ = 0;
  int wordsDone_ = 0;
  int pointsTotal_ = 0;
  int startStage_ = 0;  // the stage the demo entered last
  bool lastStageDone_ = false;

  double menuShownAt_ = 0;     // game seconds when the menu came up
  double menuSettledAt_ = -1;  // game seconds since when it has been at rest; -1: moving
  double wordShownAt_ = 0;     // game seconds when the cubes became playable
  std::optional<std::string> scoreAtLit_;  // the score shown when the last gold box lit
  std::string scoreShown_;                 // the score shown now, and since when
  double scoreShownSince_ = 0;
  bool tookMenuPicture_ = false;
  bool tookBoardPicture_ = false;
  bool tookSuccessPicture_ = false;
  std::string pendingPicture_;
  int pictureCountdown_ = 0;
};
