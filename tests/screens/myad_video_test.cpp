// The in-house advert with a real little video (made by the ffmpeg program): prepared at
// once, it starts 2 s after the screen appeared, with the still picture up until then.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screens/gate_fixture.h"

extern char** environ;

namespace {

// Runs a program with its arguments (no shell); true when it ends with status 0.
bool RunProgram(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using MyAdVideo = GateFixture;

TEST_F(MyAdVideo, APreparedVideoStartsTwoSecondsAfterTheScreenAppeared) {
  const std::filesystem::path file = world.dataDir() / "vobo.mkv";
  if (!RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "color=c=orange:s=64x48:r=10:d=4", "-c:v", "mpeg4", file.string()})) {
    GTEST_SKIP() << "no ffmpeg program to make the test video";
  }
  myAd->videoPlayer->url = file.string();
  myAd->videoPlayer->isLooping = true;
  guis->SetActiveGUI("MyAd", true, Transition::Zoom);
  const double shown = engine::Time::time();
  ASSERT_TRUE(world.RunUntil([&] { return myAd->videoPlayer->isPrepared(); }, 0.5));
  EXPECT_TRUE(myAd->stillAd->activeSelf());
  EXPECT_FALSE(myAd->videoPlayer->isPlaying());
  ASSERT_TRUE(world.RunUntil([&] { return myAd->videoPlayer->isPlaying(); }, 2.5));
  EXPECT_NEAR(engine::Time::time() - shown, 2.0, 0.021);
  EXPECT_FALSE(myAd->stillAd->activeSelf());
  EXPECT_FALSE(world.HasLog("MyAd: the video cannot play"));
  // Closing the advert stops the video.
  myAd->Close();
  EXPECT_FALSE(myAd->videoPlayer->isPlaying());
}

}  // namespace
