// The in-house advert: the still picture for at least 2 s, then the video with its sound;
// a video that cannot play leaves the still; hiding stops it all.
#include <gtest/gtest.h>

#include <string>

#include "screens/gate_fixture.h"

namespace {

using MyAd = GateFixture;

TEST_F(MyAd, ShowingPutsTheStillUpAndPreparesTheVideoWithItsSound) {
  host.animating = true;
  guis->SetActiveGUI("MyAd", true, Transition::Zoom);
  EXPECT_TRUE(myAd->stillAd->activeSelf());
  EXPECT_EQ(host.turnOffs, 1);
  EXPECT_FLOAT_EQ(myAd->time, engine::Time::time());
  EXPECT_EQ(myAd->videoPlayer->GetTargetAudioSource(0), myAd->audioSource.get());
  EXPECT_TRUE(myAd->videoPlayer->IsAudioTrackEnabled(0));
  EXPECT_EQ(myAd->videoPlayer->audioOutputMode, engine::VideoAudioOutputMode::AudioSource);
}

TEST_F(MyAd, AVideoPreparedSoonStartsTwoSecondsAfterTheScreenAppeared) {
  struct Case {
    const char* name;
    double preparedAfter;  // seconds after the screen appeared
    double startsAfter;
  };
  const std::vector<Case> cases = {
      {"prepared at 0.5 s", 0.5, 2},
      {"prepared at 1.9 s", 1.9, 2},
      {"prepared at 3 s: at once", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    myAd->Close();
    guis->SetActiveGUI("MyAd", true);
    const double shown = engine::Time::time();
    world.RunFor(c.preparedAfter);
    myAd->VideoPrepared();  // what the player reports once it can play
    ASSERT_TRUE(world.RunUntil([&] { return !myAd->stillAd->activeSelf(); }, 3));
    EXPECT_NEAR(engine::Time::time() - shown, c.startsAfter, 0.021);
    EXPECT_TRUE(myAd->audioSource->isPlaying() || myAd->audioSource->clip == nullptr);
  }
}

TEST_F(MyAd, AVideoThatCannotPlayLeavesTheStillAndTheLink) {
  guis->SetActiveGUI("MyAd", true);
  world.RunFor(3);
  EXPECT_TRUE(myAd->stillAd->activeSelf());
  EXPECT_FALSE(myAd->videoPlayer->isPlaying());
  EXPECT_TRUE(world.HasLog("MyAd: the video cannot play"));
  myAd->DownloadVobo();  // the screen is up
  ASSERT_TRUE(world.RunUntil([&] { return Shown("ParentalGate"); }, 1));
  Solve();
  world.RunFor(GUI_ParentalGate::HideDelay + 1.1);
  EXPECT_EQ(opened, std::vector<std::string>{kVoboSetting});
  EXPECT_TRUE(Prefs::GetBool(Prefs::MyAdClicked));
}

TEST_F(MyAd, HidingBeforeTheVideoStartsKeepsItFromStarting) {
  guis->SetActiveGUI("MyAd", true);
  world.RunFor(0.5);
  myAd->VideoPrepared();
  myAd->Close();
  world.RunFor(2);
  EXPECT_TRUE(myAd->stillAd->activeSelf());
  EXPECT_FALSE(myAd->videoPlayer->isPlaying());
}

}  // namespace
