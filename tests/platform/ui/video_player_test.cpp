#include "platform/video/video_player.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "support/test_world.h"

namespace {

// The in-house advert screen waits for "prepared" before it plays; a video that cannot be
// opened must fail loudly, never pretend to succeed.
TEST(VideoPlayers, PreparingReportsFailureOnTheNextFrameAndNeverSuccess) {
  test::TestWorld world;
  world.NewScene();
  auto* video = engine::Node::Create("MyAd")->AddComponent<engine::VideoPlayer>();
  video->url = (world.dataDir() / "vobo.mp4").string();  // not there
  int prepared = 0;
  std::vector<std::string> errors;
  video->OnPrepareCompleted([&](engine::VideoPlayer&) { ++prepared; });
  video->OnErrorReceived([&](engine::VideoPlayer&, const std::string& m) { errors.push_back(m); });
  video->Prepare();
  EXPECT_TRUE(errors.empty());
  world.RunFrames(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("vobo.mp4"), std::string::npos);
  EXPECT_FALSE(video->isPrepared());
  // Playing an unprepared video prepares it, which fails again; nothing plays.
  video->Play();
  world.RunFrames(2);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_FALSE(video->isPlaying());
  EXPECT_EQ(prepared, 0);
  EXPECT_TRUE(world.HasLog("VideoPlayer"));
}

TEST(VideoPlayers, RouteTrackZerosSoundToAnAudioSource) {
  test::TestWorld world;
  world.NewScene();
  engine::Node* n = engine::Node::Create("MyAd");
  auto* video = n->AddComponent<engine::VideoPlayer>();
  auto* source = n->AddComponent<engine::AudioSource>();
  video->EnableAudioTrack(0, true);
  video->SetTargetAudioSource(0, source);
  EXPECT_EQ(video->GetTargetAudioSource(0), source);
  EXPECT_EQ(video->GetTargetAudioSource(1), nullptr);
  EXPECT_TRUE(video->IsAudioTrackEnabled(0));
}

}  // namespace
