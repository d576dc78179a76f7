/*
 * Runs a video player inside a simulated world and checks what it reports, shows and sounds, using
 * small clips written afresh for each test. The fixture builds the world, a node and the player,
 * and its callbacks turn the player's reports into counters and a list of errors. A test sets the
 * address, calls Prepare or Play, and then advances the world, because results arrive while frames
 * run and not inside the call. Pictures are identified by colour, so a texture can be traced back
 * to a frame number. The last test uses the decoder directly, with no player.
 */
#include "platform/video/video_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/core/node.h"
#include "platform/store/paths.h"
#include "platform/ui/raw_image.h"
#include "platform/video/video_decoder.h"
#include "support/content_server_process.h"
#include "support/test_world.h"
#include "video_file.h"

namespace {

namespace fs = std::filesystem;

// Channel by channel within what MPEG-4 at a fine quantiser keeps of a flat colour.
bool Near(const engine::Texture::Pixel& p, const std::array<std::uint8_t, 3>& c,
          int tolerance = 10) {
  // Only red, green and blue are compared; a pixel's alpha has no say in the result.
  for (int i = 0; i < 3; ++i)
    if (std::abs(int(p[i]) - int(c[i])) > tolerance) return false;
  return true;
}

// Which frame of video_file.h's colours a texture shows (its bottom half), or -1.
int ShownFrame(const engine::Texture* t) {
  if (!t) return -1;
  // Row 0 is the bottom, so a quarter of the height is the middle of the coloured half: in a 64 x
  // 48 picture this reads (32, 12), well away from the edge at row 24 where compression blends
  // colour and black.
  const auto p = t->GetPixel(t->width() / 2, t->height() / 4);
  // The first match wins, so the frame colours must differ by more than 16 in some channel for a
  // tolerance of 8 to tell them apart. Clips longer than ten frames would need a higher limit
  // here.
  for (int i = 0; i < 10; ++i)
    if (Near(p, test::FrameColor(i), 8)) return i;
  return -1;
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  VideoPlayerTest() {
    world.NewScene();
    node = engine::Node::Create("Video");
    player = node->AddComponent<engine::VideoPlayer>();
    player->OnPrepareCompleted([this](engine::VideoPlayer&) { ++prepared; });
    player->OnErrorReceived(
        [this](engine::VideoPlayer&, const std::string& m) { errors.push_back(m); });
    player->OnLoopPointReached([this](engine::VideoPlayer&) { ++loopPoints; });
  }
  // The resolver is static and outlives the player. One set by a test may hold references to that
  // test's locals, so it is cleared before the next test runs.
  ~VideoPlayerTest() override { engine::VideoPlayer::SetUrlResolver(nullptr); }

  fs::path MakeVideo(const test::VideoSpec& spec, const std::string& name = "clip.mkv") {
    const fs::path file = world.dataDir() / name;
    std::string error;
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. A failed write is
    // recorded, but the test carries on with the path.
    EXPECT_TRUE(test::WriteVideo(file, spec, error)) << error;
    return file;
  }

  test::TestWorld world{0.02};
  engine::Node* node = nullptr;
  engine::VideoPlayer* player = nullptr;
  int prepared = 0;
  int loopPoints = 0;
  std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, PreparingReportsOnTheNextFrameWithTheFirstPictureTheRightWayUp) {
  test::VideoSpec spec;  // 64 x 48, 10 frames at 10 fps
  player->url = MakeVideo(spec).string();
  player->Prepare();
  EXPECT_EQ(prepared, 0);
  world.RunFrames(1);
  ASSERT_EQ(prepared, 1) << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(player->isPrepared());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->width(), 64);
  EXPECT_EQ(player->height(), 48);
  EXPECT_NEAR(player->frameRate(), 10, 1e-6);
  EXPECT_NEAR(player->length(), 1.0, 0.05);
  const engine::Texture* t = player->texture();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ShownFrame(t), 0);
  // Row 0 is the picture's bottom: the coloured half; the top rows are black.
  EXPECT_TRUE(Near(t->GetPixel(32, 2), test::FrameColor(0)));
  EXPECT_TRUE(Near(t->GetPixel(32, 45), {0, 0, 0}));
}

TEST_F(VideoPlayerTest, PlaysOnGameTimeAndStopsAtTheEndWithoutLooping) {
  player->url = MakeVideo({}).string();
  player->Play();  // prepares first
  world.RunFrames(1);
  ASSERT_TRUE(player->isPlaying());
  EXPECT_EQ(ShownFrame(player->texture()), 0);
  world.RunFor(0.35);  // frame 3 shows from 0.3 s
  // 0.35 is no multiple of 0.02: 17 steps give 0.34 and 18 give 0.36. The tolerance admits both,
  // and both lie within frame 3, which lasts until 0.4 s.
  EXPECT_NEAR(player->time(), 0.34, 0.021);
  EXPECT_EQ(ShownFrame(player->texture()), 3);
  world.RunFor(0.5);
  // About 0.85 s in all, inside frame 8's span of 0.8 to 0.9 s.
  EXPECT_EQ(ShownFrame(player->texture()), 8);
  EXPECT_TRUE(player->isPlaying());
  world.RunFor(0.3);  // past 1 s
  EXPECT_FALSE(player->isPlaying());
  // The loop point is reported at the end of the clip even when looping is off.
  EXPECT_EQ(loopPoints, 1);
  EXPECT_EQ(ShownFrame(player->texture()), 9);  // the last picture stays
  EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, LoopingGoesRoundAndTellsEachTime) {
  player->url = MakeVideo({}).string();
  player->isLooping = true;
  player->Play();
  world.RunFrames(1);
  world.RunFor(1.25);  // once round, then 0.24 s into the second time
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(loopPoints, 1);
  EXPECT_EQ(ShownFrame(player->texture()), 2);
  EXPECT_LT(player->time(), 0.3);
  // About 3.25 s in all, so the ends at 1, 2 and 3 s have been passed.
  world.RunFor(2.0);
  EXPECT_EQ(loopPoints, 3);
}

TEST_F(VideoPlayerTest, ShowsItsPicturesInTheRawImageOfItsNode) {
  auto* image = node->AddComponent<engine::RawImage>();
  player->url = MakeVideo({}).string();
  player->Play();
  world.RunFrames(1);
  EXPECT_EQ(image->texture.get(), player->texture());
  // Stopping lets the picture go, and the image with it.
  player->Stop();
  EXPECT_EQ(image->texture.get(), nullptr);
  EXPECT_FALSE(player->isPrepared());
}

TEST_F(VideoPlayerTest, WritesIntoATargetTexture) {
  engine::Texture target("Screen", 4, 4);
  player->renderMode = engine::VideoRenderMode::TargetTexture;
  player->targetTexture = &target;
  player->url = MakeVideo({}).string();
  player->Prepare();
  world.RunFrames(1);
  // The target began as 4 x 4, so this shows that the player resizes it to the video.
  EXPECT_EQ(target.width(), 64);
  EXPECT_EQ(ShownFrame(&target), 0);
}

TEST_F(VideoPlayerTest, TheSoundTrackBecomesTheAudioSourcesClip) {
  auto* source = node->AddComponent<engine::AudioSource>();
  // With this off, any playing seen below was started by the player and not by the source itself.
  source->playOnAwake = false;
  player->SetTargetAudioSource(0, source);
  test::VideoSpec spec;
  spec.toneSeconds = 1.0;
  player->url = MakeVideo(spec).string();
  player->Prepare();
  world.RunFrames(1);
  ASSERT_EQ(prepared, 1) << (errors.empty() ? "" : errors[0]);
  ASSERT_NE(source->clip.get(), nullptr);
  EXPECT_EQ(source->clip.get(), player->audioClip());
  EXPECT_NEAR(source->clip->length(), 1.0, 0.03);
  EXPECT_EQ(source->clip->frequency(), 22050);
  EXPECT_FALSE(source->isPlaying());
  player->Play();
  world.RunFrames(2);
  EXPECT_TRUE(source->isPlaying());
  player->Pause();
  world.RunFrames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(VideoPlayerTest, NoSoundWhenTrackZeroIsSwitchedOff) {
  auto* source = node->AddComponent<engine::AudioSource>();
  player->SetTargetAudioSource(0, source);
  // Switched off before Prepare, while the file does carry a tone, so a missing clip can only come
  // from the switch.
  player->EnableAudioTrack(0, false);
  test::VideoSpec spec;
  spec.toneSeconds = 1.0;
  player->url = MakeVideo(spec).string();
  player->Prepare();
  world.RunFrames(1);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(source->clip.get(), nullptr);
}

// The name serves three times: as the file's stem, as the text sought in the error, and as the
// test's suffix. It must therefore be unique and made of characters GoogleTest accepts in test
// names.
struct BadSource {
  const char* name;
  std::string contents;  // written to the file; empty: no file at all
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the fixture's own.
class BrokenVideos : public VideoPlayerTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(BrokenVideos, ReportAnErrorAndNeverPrepare) {
  const fs::path file = world.dataDir() / (std::string(GetParam().name) + ".mkv");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the player opens it.
  if (!GetParam().contents.empty()) std::ofstream(file, std::ios::binary) << GetParam().contents;
  player->url = file.string();
  player->Play();
  // Three frames, to show that the error comes once and is not repeated every frame.
  world.RunFrames(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().name), std::string::npos) << errors[0];
  EXPECT_EQ(prepared, 0);
  EXPECT_FALSE(player->isPrepared());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(world.HasLog("VideoPlayer: "));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenVideos,
                         ::testing::Values(BadSource{"missing", ""},
                                           BadSource{"text", "this is not a video at all\n"},
                                           BadSource{"zeros", std::string(4096, '\0')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoPlayerTest, ACutOffFileStillPlaysWhatItHas) {
  test::VideoSpec spec;
  spec.frames = 10;
  const fs::path whole = MakeVideo(spec, "whole.mkv");
  // The first 60 % of the bytes: a damaged tail, as from an interrupted copy.
  std::ifstream in(whole, std::ios::binary);
  // The extra parentheses round the first argument keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path cut = world.dataDir() / "cut.mkv";
  // Multiplying first matters in integer arithmetic: 5000 * 6 / 10 is 3000, whereas 6 / 10 alone
  // is 0.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() * 6 / 10);
  player->url = cut.string();
  player->Play();
  world.RunFrames(1);
  ASSERT_EQ(prepared, 1) << (errors.empty() ? "" : errors[0]);
  world.RunFor(2.0);
  EXPECT_FALSE(player->isPlaying());
  // Only a lower bound, because how many frames survive the cut depends on how the encoder spread
  // its bytes.
  EXPECT_GE(ShownFrame(player->texture()), 2);
}

TEST_F(VideoPlayerTest, NoAddressIsAnError) {
  player->Prepare();
  world.RunFrames(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "no video address is set");
}

TEST_F(VideoPlayerTest, APlainNameGoesThroughTheResolver) {
  const fs::path file = MakeVideo({}, "Advert.mkv");
  std::string asked;
  engine::VideoPlayer::SetUrlResolver([&](const std::string& name) {
    asked = name;
    return file.string();
  });
  player->url = "Advert.mkv";
  player->Prepare();
  world.RunFrames(1);
  EXPECT_EQ(asked, "Advert.mkv");
  EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerTest, DownloadsFromTheContentServerThenPlays) {
  const fs::path root = world.dataDir() / "server";
  fs::create_directories(root);
  std::string error;
  ASSERT_TRUE(test::WriteVideo(root / "Vobo-EN.mkv", {}, error)) << error;
  test::ContentServerProcess server;
  test::ContentServerProcess::Options o;
  o.root = root;
  o.uploads = world.dataDir() / "uploads";
  ASSERT_TRUE(server.Start(o, error)) << error;
  player->url = server.baseUrl() + "/Vobo-EN.mkv";
  player->Prepare();
  // A download takes real time, however many frames are run, so this waits up to 10 s. Accepting
  // an error as well ends the wait early and lets the next line print the reason.
  ASSERT_TRUE(world.RunUntilReal([&] { return prepared > 0 || !errors.empty(); }, 10.0));
  ASSERT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(ShownFrame(player->texture()), 0);
  // Stopped and prepared again: the downloaded file is used, the server is not asked.
  player->Stop();
  // With the server gone, a second success can only come from the copy on disk.
  server.Stop();
  player->Prepare();
  world.RunFrames(1);
  EXPECT_EQ(prepared, 2);
}

TEST_F(VideoPlayerTest, AMissingFileOnTheServerIsAnError) {
  const fs::path root = world.dataDir() / "server";
  fs::create_directories(root);
  test::ContentServerProcess server;
  test::ContentServerProcess::Options o;
  o.root = root;
  o.uploads = world.dataDir() / "uploads";
  std::string error;
  ASSERT_TRUE(server.Start(o, error)) << error;
  player->url = server.baseUrl() + "/nothing.mp4";
  player->Prepare();
  ASSERT_TRUE(world.RunUntilReal([&] { return prepared > 0 || !errors.empty(); }, 10.0));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("404"), std::string::npos) << errors[0];
  // Nothing half downloaded stays in the cache.
  std::error_code ec;
  // With an error code, is_empty returns false when the folder cannot be read, so the cache folder
  // must exist as well as be empty.
  EXPECT_TRUE(fs::is_empty(engine::Paths::CachePath() / "video", ec));
}

// The decoder on its own: every frame once, in order, with its time.
TEST(VideoDecoders, GiveEveryFrameInOrderAndRewind) {
  test::TestWorld world;
  const fs::path file = world.dataDir() / "d.mkv";
  std::string error;
  test::VideoSpec spec;
  spec.frames = 6;
  spec.fps = 5;
  ASSERT_TRUE(test::WriteVideo(file, spec, error)) << error;
  auto decoder = engine::VideoDecoder::Open(file, error);
  ASSERT_TRUE(decoder) << error;
  std::vector<double> times;
  std::vector<std::uint8_t> rgba;
  // Next returns false both at the end and on failure; the empty error checked after the loop
  // tells them apart.
  while (decoder->Next(error)) {
    times.push_back(decoder->framePts());
    decoder->Convert(rgba);
    engine::Texture t("f", decoder->width(), decoder->height(), rgba);
    // The time has already been added, so the current frame's index is the count less one.
    EXPECT_EQ(ShownFrame(&t), static_cast<int>(times.size()) - 1);
  }
  EXPECT_TRUE(error.empty()) << error;
  ASSERT_EQ(times.size(), 6u);
  // At 5 frames a second the times are 0, 0.2 and so on up to 1.0; the last frame's own 0.2 s
  // makes the duration 1.2.
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], i * 0.2, 1e-6);
  EXPECT_NEAR(decoder->duration(), 1.2, 0.05);
  ASSERT_TRUE(decoder->Rewind(error)) << error;
  // Rewinding is followed by Next to decode a frame before its time is read.
  ASSERT_TRUE(decoder->Next(error));
  EXPECT_NEAR(decoder->framePts(), 0, 1e-6);
}

}  // namespace
