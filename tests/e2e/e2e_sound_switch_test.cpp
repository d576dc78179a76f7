// The sound switch as a parent uses it: switched off once in the options, the game stays
// silent from the first sound of every later start (the mixer's levels, frame by frame).
#include <string>

#include <gtest/gtest.h>

#include "content/audio_manager.h"
#include "e2e/game_run.h"
#include "game/tessaro.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "screens/guis.h"

namespace {

using test::GameRun;

bool AtMenu() {
  Tessaro* t = Tessaro::instance();
  return t && t->gdzieJestesmy == GdzieJestesmy::MenuKostki;
}

// Whether any sound of the game is playing now.
bool AnythingPlays() {
  AudioManager* audio = AudioManager::instance();
  if (!audio) return false;
  for (const auto& record : audio->audioSources)
    if (record.audioSource && record.audioSource->isPlaying()) return true;
  return false;
}

float Level(const char* group) {
  float db = 0;
  AudioManager* audio = AudioManager::instance();
  if (!audio || !audio->mixer || !audio->mixer->GetFloat(group, db)) return 0;
  return db;
}

TEST(SoundSwitch, SwitchedOffItKeepsTheNextStartSilentFromItsFirstSound) {
  GameRun game;
  std::string error;
  ASSERT_TRUE(game.StartServer(error)) << error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_TRUE(game.PlayUntil(AtMenu, 120, "EN")) << game.playLog();
  // The black cover fades off the menu first.
  ASSERT_TRUE(game.RunUntil([] { return !GUIs::instance()->isActiveGUI("Black"); }, 5));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Logo/ButtonMenu"));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Menu/Options"));
  ASSERT_TRUE(game.Tap("/Canvas/GUIs/Options/ButtonMusic"));
  game.world().RunFor(2);
  EXPECT_LE(Level("Music"), -79.f);
  EXPECT_LE(Level("SFX"), -79.f);

  ASSERT_TRUE(game.Restart(error)) << error;
  // Every frame from the start to two seconds after the menu came.
  int loudFrames = 0, soundFrames = 0, framesAtMenu = 0;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        if (AnythingPlays() && Tessaro::instance()) {
          ++soundFrames;
          if (Level("Music") > -79.f || Level("SFX") > -79.f) ++loudFrames;
        }
        if (AtMenu()) ++framesAtMenu;
        return framesAtMenu > 120;
      },
      120));
  EXPECT_GT(soundFrames, 0) << "nothing played to listen to";
  EXPECT_EQ(loudFrames, 0) << "music or effects were heard after the sound was switched off";
  EXPECT_LE(Level("Music"), -79.f);
  EXPECT_LE(Level("SFX"), -79.f);
  EXPECT_GE(Level("VO"), -1.f) << "the voice has its own switch";
}

}  // namespace
