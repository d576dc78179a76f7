/*
 * Checks which backend an AudioSystem ends up with: a device when one opens, headless when it does
 * not or when the environment asks for it. With a device, playback runs on real time and there is
 * no mix to read; headless, game time decides when a sound ends. The system belongs to an engine
 * and is created by Install or by the first call of Of, so settings and environment have to be in
 * place before that.
 */
#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_support.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"

using engine::AudioSettings;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// OpenAL Soft's "null" driver stands in for a sound card, the same on every machine. It
// reads its drivers once, at the first call of the program, hence before main.
[[maybe_unused]] const bool kNullDriver = [] {
  setenv("ALSOFT_DRIVERS", "null", 1);
  return true;
}();

std::unique_ptr<engine::AudioClip> Silence(double seconds) {
  engine::AudioClip::DecodeResult r = engine::AudioClip::FromSamples(
      "silence", 1, 48000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 48000)));
  EXPECT_TRUE(r) << r.error;
  return std::move(r.clip);
}

TEST(AudioSystemTest, TheDevicePlaysForRealWhenOneOpens) {
  test::TestWorld world(0.02, 12345, /*headlessAudio=*/false);
  world.NewScene();
  AudioSystem& audio = AudioSystem::Install(world.engine(), AudioSettings{});
  ASSERT_NE(audio.backend(), nullptr);
  EXPECT_FALSE(audio.headless());
  EXPECT_NE(audio.backend()->name().find("OpenAL device"), std::string::npos);
  // With a device open there are no mixed levels to read, unlike headless.
  EXPECT_FALSE(audio.lastMix());
  EXPECT_TRUE(world.logs().empty());

  auto clip = Silence(1.0);
  AudioSource* source = engine::Node::Create("speaker")->AddComponent<AudioSource>();
  source->clip = clip.get();
  source->loop = true;  // so real time cannot end it under the test
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  world.RunFrames(2);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSystemTest, WithoutADeviceItFallsBackToHeadlessWithOneLogLine) {
  test::TestWorld world(0.02, 12345, /*headlessAudio=*/false);
  world.NewScene();
  AudioSettings settings;
  // A name no device has makes opening fail even though the null driver is available.
  settings.deviceName = "Tessaro test: no such device";
  AudioSystem& audio = AudioSystem::Install(world.engine(), settings);
  EXPECT_TRUE(audio.headless());
  ASSERT_EQ(world.logs().size(), 1u);
  EXPECT_EQ(world.logs()[0].type, engine::LogType::Warning);
  EXPECT_NE(world.logs()[0].message.find("Tessaro test: no such device"), std::string::npos);

  // Headless as if asked for: game time decides when a sound ends.
  auto clip = Silence(0.5);
  AudioSource* source = engine::Node::Create("speaker")->AddComponent<AudioSource>();
  source->clip = clip.get();
  source->Play();
  // The 0.5 s clip takes 25 frames of 0.02 s: after 24 frames, at 0.48 s, it still plays, and one
  // more ends it.
  world.RunFrames(24);
  EXPECT_TRUE(source->isPlaying());
  world.RunFrames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(world.logs().size(), 1u);
}

TEST(AudioSystemTest, TheEnvironmentCanAskForHeadless) {
  test::TestWorld world(0.02, 12345, /*headlessAudio=*/false);
  // Set before Of creates the system and removed right after, so that later tests are not
  // affected. The system keeps its choice.
  setenv("TESSARO_AUDIO", "headless", 1);
  AudioSystem& audio = AudioSystem::Of(world.engine());
  unsetenv("TESSARO_AUDIO");
  EXPECT_TRUE(audio.headless());
  EXPECT_TRUE(world.logs().empty());
  EXPECT_EQ(&AudioSystem::Of(world.engine()), &audio);
}

TEST(AudioSystemTest, ClipsAndSourcesOutliveTheirEngine) {
  // Declared outside the loop so that it survives both worlds. Each round tears down an engine
  // while the source is still playing this clip, and the second round shows that the same clip
  // plays in a new engine.
  auto clip = Silence(1.0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    audio_test::HeadlessWorld w;
    AudioSource* source = engine::Node::Create("speaker")->AddComponent<AudioSource>();
    source->clip = clip.get();
    source->Play();
    w.world.RunFrames(10);
    EXPECT_TRUE(source->isPlaying());
  }
  EXPECT_EQ(clip->samples(), 48000);
}

}  // namespace
