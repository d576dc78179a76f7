// The Back key (Escape) in every place the game can be, pressed as a child presses it:
// each row reaches its place by touches from a start of the program, presses Back and
// checks what the child then sees and hears.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/plansza.h"
#include "board/pole.h"
#include "content/audio_manager.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "e2e/game_run.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/ui/animator.h"
#include "screens/gui_plansza.h"
#include "screens/gui_score.h"
#include "screens/guis.h"

namespace {

using test::GameRun;
using L = GdzieJestesmy;

Tessaro* Game() { return Tessaro::instance(); }

bool At(L where) { return Game() && Game()->gdzieJestesmy == where; }

bool Shown(const std::string& screen) {
  GUIs* g = GUIs::instance();
  return g && g->isActiveGUI(screen);
}

std::vector<std::string> ShownScreens() {
  std::vector<std::string> names;
  if (GUIs* g = GUIs::instance())
    for (const auto& s : g->guis)
      if (s && s->node()->activeInHierarchy()) names.push_back(s->node()->name);
  return names;
}

// The stage menu at rest as a start leaves it: the black cover gone, the overlays up and
// nothing else open. A row that leaves the game so hands it on to the next one.
bool AsAfterAStart() {
  static const std::vector<std::string> kStart = {"Vignette", "Score", "Logo", "Game"};
  return At(L::MenuKostki) && ShownScreens() == kStart;
}

bool Playing(const std::string& clip) {
  if (AudioManager* audio = AudioManager::instance())
    for (const auto& record : audio->audioSources) {
      engine::AudioSource* source = record.audioSource.get();
      if (source && source->isPlaying() && source->clip && source->clip->name == clip) return true;
    }
  return false;
}

// What a row saw when Back was pressed, for its own checks.
struct Seen {
  int stage = 0;        // the stage being played, 0 outside a stage
  int nextWord = 0;     // its next-word index
  std::string wordKey;  // the word on the board
  int score = 0;        // the points
};

struct BackCase {
  const char* name;
  // From a start of the program, by touches (and by Back where that is the way).
  std::function<void(GameRun&)> reach;
  int presses = 1;
  std::vector<std::string> closes;  // the screens the presses close, in order
  bool actsOnLocation = false;      // the last press came to the location's rule
  std::vector<std::string> shownAfter;
  L locationAfter = L::MenuKostki;
  bool returnsToMenu = false;  // the play stops and the camera drives back to the menu
  bool firstStart = false;     // a new device: no language chosen yet
  std::function<void(GameRun&, const Seen&)> check;  // what else this place must give
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

// --- the ways there ---

void OpenMenu(GameRun& game) { ASSERT_TRUE(game.Tap("/Canvas/GUIs/Logo/ButtonMenu")); }

void OpenChooserFromTheOptions(GameRun& game) {
  ASSERT_NO_FATAL_FAILURE(OpenMenu(game));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Menu/Options"));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Options/Language"));
  ASSERT_TRUE(Shown("Options") && Shown("Language"));
}

void PlayTo(GameRun& game, L where) {
  ASSERT_TRUE(game.PlayUntil([where] { return At(where); }, 300)) << game.playLog();
}

void WaitForThePoints(GameRun& game) {
  ASSERT_NO_FATAL_FAILURE(PlayTo(game, L::Sukces));
  GUI_Score* score = Game()->guiScore.get();
  ASSERT_TRUE(score && score->animator);
  ASSERT_TRUE(game.RunUntil([score] { return score->animator->IsInState("Show"); }, 10));
}

void DriveOut(GameRun& game) {
  ASSERT_NO_FATAL_FAILURE(PlayTo(game, L::Gra));
  game.PressBack();
  ASSERT_TRUE(game.RunUntil([] { return At(L::KostkaMenuOdjazd); }, 2));
}

// --- what some places give besides ---

void StillChoosing(GameRun& game, const Seen&) {
  // The chooser is still the way in: a pick and OK bring the stage menu.
  EXPECT_TRUE(game.PlayUntil([] { return At(L::MenuKostki); }, 120)) << game.playLog();
}

void MenuWithoutTheWayBack(GameRun& game, const Seen&) {
  EXPECT_TRUE(game.world().HasLog("GUI: Menu OnEnable()"));
  EXPECT_FALSE(game.Find("/Canvas/GUIs/Menu/BackToMenu")->activeSelf());
  EXPECT_FALSE(Shown("Tutorial1")) << "a tutorial hand over the menu";
}

void TheSameWordAgain(GameRun& game, const Seen& seen) {
  EXPECT_TRUE(game.world().HasLog("tu"));
  GUI_Score* score = Game()->guiScore.get();
  EXPECT_FALSE(score->animator->IsInState("Show")) << score->animator->currentStateName();
  // The word counts as solved, its points were not added yet, and the stage offers the
  // same word again.
  Etap* stage = Game()->etapy.at(static_cast<std::size_t>(seen.stage - 1)).get();
  EXPECT_EQ(stage->nrKolejnegoZadania, seen.nextWord);
  EXPECT_TRUE(stage->panelEtap->words.at(static_cast<std::size_t>(seen.nextWord))->ulozone);
  EXPECT_EQ(Game()->score, seen.score);
  ASSERT_NO_FATAL_FAILURE(PlayTo(game, L::Gra));
  EXPECT_EQ(Game()->wyrazKey, seen.wordKey);
}

// --- the places ---

// The overlays shown from start-up on ("Vignette", "Game", "Logo", "Score") and a
// tutorial's hand are part of the picture: Back never closes them, so in a place without
// an open screen the first press acts on the location.

const BackCase kCases[] = {
    {.name = "LanguageChooserOnAFirstStart",
     .reach =
         [](GameRun& game) {
           ASSERT_TRUE(game.RunUntilReal([] { return Shown("Language"); }, 60));
         },
     .actsOnLocation = true,
     .shownAfter = {"Language"},
     .locationAfter = L::Inicjalizacja,
     .firstStart = true,
     .check = StillChoosing},
    {.name = "TheStageMenu",
     .reach = [](GameRun&) {},
     .actsOnLocation = true,
     .shownAfter = {"Menu", "Vignette", "Game", "Logo", "Score"},
     .check = MenuWithoutTheWayBack},
    {.name = "MenuOpenedWithTheMenuButton",
     .reach = OpenMenu,
     .closes = {"Menu"},
     .shownAfter = {"Vignette", "Game", "Logo", "Score"}},
    {.name = "LanguageChooserOverTheOptions",
     .reach = OpenChooserFromTheOptions,
     .presses = 2,
     .closes = {"Language", "Options"},
     .shownAfter = {"Vignette", "Game"}},
    {.name = "DrivingIntoAStage",
     .reach = [](GameRun& game) { PlayTo(game, L::KostkaMenuNajazd); },
     .actsOnLocation = true,
     .returnsToMenu = true},
    {.name = "AWordBeingLaidOut",
     .reach = [](GameRun& game) { PlayTo(game, L::GraNajazdNaPlansze); },
     .actsOnLocation = true,
     .returnsToMenu = true},
    {.name = "TheBoardInPlay",
     .reach = [](GameRun& game) { PlayTo(game, L::Gra); },
     .actsOnLocation = true,
     .returnsToMenu = true},
    {.name = "TheSuccessSequenceWithThePointsUp",
     .reach = WaitForThePoints,
     .actsOnLocation = true,
     .returnsToMenu = true,
     .check = TheSameWordAgain},
    {.name = "DrivingOutToTheStageMenu",
     .reach = DriveOut,
     .actsOnLocation = true,
     .shownAfter = {"Menu", "Vignette", "Game", "Logo", "Score"},
     .check = MenuWithoutTheWayBack},
};

class BackKey : public ::testing::TestWithParam<BackCase> {
 protected:
  static void TearDownTestSuite() { device_.reset(); }

  // A new device: empty folders, its own server, the program started for the first time.
  // Only one game runs at a time (the engine and the server address are the program's).
  static bool NewDevice(std::string& error) {
    device_.reset();
    withLanguage_ = false;
    device_ = std::make_unique<GameRun>();
    return device_->StartServer(error) && device_->Start(error);
  }

  void TearDown() override {
    // The rows after this one need the language chosen on the device.
    if (device_ && device_->running() && Game() && Game()->gdzieJestesmy != L::Inicjalizacja)
      withLanguage_ = true;
    if (!HasFailure() || !device_ || !device_->running()) return;
    const auto lines = device_->world().Messages();
    std::string tail;
    for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
      tail += lines[i] + "\n";
    ADD_FAILURE() << "the game's last lines:\n" << tail;
  }

  // One child's device for every row: its first start is made once (the demo picks the
  // language); a row begins where a start of the program leaves the stage menu.
  static std::unique_ptr<GameRun> device_;
  static bool withLanguage_;
};

std::unique_ptr<GameRun> BackKey::device_;
bool BackKey::withLanguage_ = false;

TEST_P(BackKey, GivesWhatTheChildExpects) {
  const BackCase& c = GetParam();
  std::string error;
  if (c.firstStart) {
    ASSERT_TRUE(NewDevice(error)) << error;
  } else if (!withLanguage_) {
    ASSERT_TRUE(NewDevice(error)) << error;
    ASSERT_TRUE(device_->PlayUntil(AsAfterAStart, 120)) << device_->playLog();
  } else if (!device_->RunUntil(AsAfterAStart, 2)) {
    // The last row left the game elsewhere: the program starts again.
    ASSERT_TRUE(device_->Restart(error)) << error;
    ASSERT_TRUE(device_->RunUntilReal(AsAfterAStart, 60));
  }
  GameRun& game = *device_;
  ASSERT_NO_FATAL_FAILURE(c.reach(game)) << "on the way to " << c.name;

  Seen seen;
  Tessaro* t = Game();
  ASSERT_TRUE(t);
  if (t->currEtap && t->gdzieJestesmy != L::MenuKostki && t->gdzieJestesmy != L::Inicjalizacja) {
    seen.stage = t->currEtap->etap;
    seen.nextWord = t->currEtap->nrKolejnegoZadania;
  }
  seen.wordKey = t->wyrazKey;
  seen.score = t->score;
  // The music plays from the stage menu on; the word was read when play began.
  const bool music = Playing("MuzykaBackground");
  EXPECT_EQ(music, !c.firstStart);
  if (t->gdzieJestesmy == L::Gra) {
    EXPECT_GT(game.world().playedClips().Count(seen.wordKey), 0) << "the word was not read";
  }
  game.world().ClearLogs();
  game.world().playedClips().Clear();

  std::vector<std::string> closed;
  for (int i = 0; i < c.presses; ++i) {
    const auto before = ShownScreens();
    game.PressBack();
    const auto after = ShownScreens();
    for (const auto& name : before)
      if (std::find(after.begin(), after.end(), name) == after.end()) closed.push_back(name);
  }
  EXPECT_EQ(closed, c.closes);
  EXPECT_EQ(game.world().CountLogs("AndroidEscapeButton"), c.actsOnLocation ? 1 : 0);

  if (c.returnsToMenu) {
    EXPECT_TRUE(game.RunUntil([] { return At(L::KostkaMenuOdjazd); }, 1));
    EXPECT_EQ(game.world().playedClips().Count("kostka_menu"), 1);
    EXPECT_TRUE(game.RunUntil([] { return At(L::MenuKostki); }, 5));
    game.world().RunFor(1);  // nothing of the stage goes on
    EXPECT_FALSE(Shown("Menu"));
    for (const char* overlay : {"Vignette", "Game", "Logo", "Score"})
      EXPECT_TRUE(Shown(overlay)) << overlay;
    EXPECT_TRUE(t->cameraMenu->enabled());
    EXPECT_FALSE(t->cameraPlansza->enabled());
    EXPECT_FALSE(t->plansza->node()->activeSelf());
    EXPECT_FALSE(t->kostki) << "the word's cubes are left";
    EXPECT_TRUE(std::all_of(t->pola.begin(), t->pola.end(), [](const auto& f) { return !f; }))
        << "the word's fields are left";
    if (!seen.wordKey.empty()) {
      EXPECT_EQ(game.world().playedClips().Count(seen.wordKey), 0) << "the word is read after Back";
    }
  } else {
    EXPECT_TRUE(game.RunUntil([&c] { return At(c.locationAfter); }, 4));
    game.world().RunFor(0.5);
  }
  EXPECT_EQ(t->gdzieJestesmy, c.locationAfter);
  for (const auto& screen : c.shownAfter) EXPECT_TRUE(Shown(screen)) << screen;
  EXPECT_EQ(Playing("MuzykaBackground"), music) << "the music stopped";
  if (c.check) c.check(game, seen);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, BackKey, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
