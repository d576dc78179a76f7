/*
 * Plays generated sines through an AudioSource in a headless world and measures the result by game
 * time and by the levels of the last mix. A test sets the clip and the playing options, calls
 * Play, and then runs frames of 0.02 s; sound ends and mixed levels move on only with those
 * frames. Routed sources also pass through a mixer group, whose level multiplies with the source's
 * volume and the listener's. The listener's volume is static and shared between tests, so it is
 * put back to 1.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "audio_test_support.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/node.h"
#include "support/played_clips.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::Node;

namespace {

// A steady sine at half of full scale; 450 Hz fills a 0.02 s frame with whole cycles.
std::unique_ptr<AudioClip> Sine(const char* name, double seconds, int rate = 48000,
                                double hz = 450) {
  // Rounded rather than truncated, so that a product such as 0.3 * 22050 landing just under 6615
  // does not lose a frame.
  const int frames = static_cast<int>(std::lround(seconds * rate));
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(16384 * std::sin(2 * std::numbers::pi * hz * i / rate));
  AudioClip::DecodeResult r = AudioClip::FromSamples(name, 1, rate, std::move(samples));
  EXPECT_TRUE(r) << r.error;
  return std::move(r.clip);
}

std::unique_ptr<AudioMixer> GameMixer() {
  AudioMixer::LoadResult r =
      AudioMixer::Load(test::TestWorld::SourceDir() / "resources/audio/main.mixer");
  EXPECT_TRUE(r) << r.error;
  return std::move(r.mixer);
}

// The world is a base class, so it and its scene exist before the members below create the node
// and its source. The holder has to stay declared ahead of the source, which is added to it.
struct AudioSourceTest : ::testing::Test, audio_test::HeadlessWorld {
  Node* holder = Node::Create("speaker");
  AudioSource* source = holder->AddComponent<AudioSource>();
  AudioSourceTest() { engine::AudioListener::volume = 1; }

  // Frames until the source stops, at most `limit`.
  int FramesUntilStopped(int limit = 1000) {
    // Gives the number of the first frame after which the source is no longer playing, or -1 if it
    // outlasts the limit, so an endless sound fails a comparison instead of hanging the test.
    for (int n = 1; n <= limit; ++n) {
      world.RunFrames(1);
      if (!source->isPlaying()) return n;
    }
    return -1;
  }
  // The last mix is optional; without one, a default MixLevels is read instead.
  float Rms() { return audio.lastMix().value_or(engine::MixLevels{}).rms; }
  float Peak() { return audio.lastMix().value_or(engine::MixLevels{}).peak; }
};

TEST_F(AudioSourceTest, ASoundLastsItsLengthOverItsPitchInGameTime) {
  struct Case {
    const char* name;
    double seconds;
    float pitch;
    int rate;
    int frames;  // of 0.02 s, until isPlaying turns false
  };
  // The count is the length over the pitch in frames, rounded up to a whole frame. One second at
  // pitch 1.5 is 0.667 s, or 33.3 frames, so the source is seen to stop after frame 34. The 22050
  // Hz clip shows that its own rate does not change how long it lasts: 0.3 / 0.02 = 15.
  const Case cases[] = {
      {"1 s at pitch 1", 1.0, 1.0f, 48000, 50},
      {"1 s at pitch 2 stops after 0.5 s", 1.0, 2.0f, 48000, 25},
      {"1 s at pitch 0.5 lasts 2 s", 1.0, 0.5f, 48000, 100},
      {"1 s at pitch 1.5 stops within 0.667 s", 1.0, 1.5f, 48000, 34},
      {"0.3 s at 22050 Hz, resampled", 0.3, 1.0f, 22050, 15},
      {"0.5 s at pitch 1.25 (a field's chime)", 0.5, 1.25f, 48000, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clip lives for one round only; the source has stopped by the end of it and is given the
    // next clip before it plays again.
    auto clip = Sine("tone", c.seconds, c.rate);
    source->clip = clip.get();
    source->pitch = c.pitch;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(FramesUntilStopped(), c.frames);
  }
}

TEST_F(AudioSourceTest, TimeRunsWithGameTimeAndStandsStillWhilePaused) {
  auto clip = Sine("tone", 1.0);
  source->clip = clip.get();
  source->Play();
  world.RunFrames(10);
  EXPECT_NEAR(source->time(), 0.2, 1e-4);
  source->Pause();
  world.RunFrames(10);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2, 1e-4);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(FramesUntilStopped(), 40);  // the 0.8 s that were left
  // Reaching the end puts the position back to the start.
  EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, PlayStartsFromTheTimeSetBeforeIt) {
  auto clip = Sine("tone", 1.0);
  source->clip = clip.get();
  source->SetTime(0.5f);
  source->Play();
  // Half of the 1 s clip is left, which is 25 frames of 0.02 s.
  EXPECT_EQ(FramesUntilStopped(), 25);
}

TEST_F(AudioSourceTest, ALoopingSoundGoesRoundUntilStopped) {
  auto clip = Sine("tone", 0.2);
  source->clip = clip.get();
  source->loop = true;
  source->Play();
  world.RunFrames(103);  // 2.06 s: ten times round and a bit
  EXPECT_TRUE(source->isPlaying());
  // The time is the position within the clip, not the total played: 2.06 s less ten rounds of 0.2
  // s is 0.06 s.
  EXPECT_NEAR(source->time(), 0.06, 1e-3);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, HeardGainIsVolumeTimesGroupLevelTimesMaster) {
  auto clip = Sine("tone", 5.0);
  source->clip = clip.get();
  source->loop = true;
  source->Play();
  world.RunFrames(3);
  // The level with each gain at 1. Later levels are divided by it, so the sine's own RMS and the
  // loss from panning cancel out and only the gain remains.
  const float full = Rms();
  ASSERT_GT(full, 0.1f);

  struct Case {
    const char* name;
    float volume;
    bool routed;
    float sfxDb;
    float masterDb;
    bool mute;
    float listener;
    float gain;
  };
  // The third case works out as 0.5 for the volume, 0.1 for -20 dB and 0.5 for -6.02 dB, together
  // 0.025. The unrouted case has no group, so neither mixer setting would reach it.
  const Case cases[] = {
      {"volume 0.5", 0.5f, false, 0, 0, false, 1, 0.5f},
      {"the group at -6 dB halves", 1, true, -6.0206f, 0, false, 1, 0.5f},
      {"volume, group and master multiply", 0.5f, true, -20, -6.0206f, false, 1, 0.025f},
      {"the group at -80 dB is silent", 1, true, -80, 0, false, 1, 0},
      {"mute is silent at any volume", 1, true, 0, 0, true, 1, 0},
      {"the listener's volume scales everything", 0.8f, true, 0, 0, false, 0.5f, 0.4f},
  };
  // The master is not exposed in the game's mixer; this one exposes it for the case.
  AudioMixer::LoadResult withMaster = AudioMixer::FromJson(
      nlohmann::json::parse(R"({ "master": { "name": "Master", "exposed": "Master",
          "children": [ { "name": "SFX", "exposed": "SFX" } ] } })"),
      "m", "test");
  ASSERT_TRUE(withMaster) << withMaster.error;
  engine::AudioMixerGroup* sfx2 = withMaster.mixer->FindMatchingGroups("SFX").at(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source->volume = c.volume;
    source->mute = c.mute;
    source->outputAudioMixerGroup = c.routed ? sfx2 : nullptr;
    ASSERT_TRUE(withMaster.mixer->SetFloat("SFX", c.sfxDb));
    ASSERT_TRUE(withMaster.mixer->SetFloat("Master", c.masterDb));
    engine::AudioListener::volume = c.listener;
    // The computed gain follows the settings at once, whereas the mixed level needs frames to be
    // run first.
    EXPECT_NEAR(source->heardGain(), c.gain, 1e-4);
    world.RunFrames(2);  // the mixer eases a gain change in over a few samples
    EXPECT_NEAR(Rms() / full, c.gain, 0.01);
  }
  // The last case left this at 0.5, and a static value outlives the test; suites without this
  // fixture's constructor would inherit it.
  engine::AudioListener::volume = 1;
}

TEST_F(AudioSourceTest, AGroupTurnedUpIsHeardInTheVeryNextFrame) {
  auto clip = Sine("tone", 5.0);
  auto mixer = GameMixer();
  ASSERT_TRUE(mixer);
  source->clip = clip.get();
  source->outputAudioMixerGroup = mixer->FindMatchingGroups("Master/VO").at(0);
  // Silenced before Play, so the sound starts at gain 0 and the peak is exactly 0 rather than a
  // fading remainder.
  ASSERT_TRUE(mixer->SetFloat("VO", -80));
  source->Play();
  world.RunFrames(2);
  EXPECT_EQ(Peak(), 0);
  ASSERT_TRUE(mixer->SetFloat("VO", 0));
  world.RunFrames(1);
  // The sine peaks at 0.5, and 0.5 * 0.6 = 0.3. One frame has to be enough to get there, with no
  // slow fade.
  EXPECT_NEAR(Peak(), 0.3, 0.05);  // a centred mono source: about 0.6 of its level a side
  EXPECT_EQ(source->volume, 1);    // the group's level is not the source's volume
}

TEST_F(AudioSourceTest, ANewClipStopsTheOldOne) {
  auto first = Sine("first", 2.0);
  auto second = Sine("second", 2.0);
  source->clip = first.get();
  source->Play();
  world.RunFrames(2);
  source->clip = second.get();
  // The change of clip is expected to have taken effect by the end of the next frame. It stops the
  // old sound without starting the new one, which needs its own Play.
  world.RunFrames(1);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, AClipThatGoesAwayWhilePlayingStopsItsSources) {
  auto clip = Sine("tone", 2.0);
  AudioSource* other = holder->AddComponent<AudioSource>();
  source->clip = clip.get();
  other->clip = clip.get();
  source->Play();
  other->Play();
  world.RunFrames(2);
  // Both sources must stop with no frame run in between, and their handles to the clip become
  // empty. One clip can be playing on several sources, so stopping a single one would not do.
  clip.reset();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(other->isPlaying());
  EXPECT_FALSE(source->clip);
  // New frames replace the last mix, which still holds the level from before the clip went away.
  world.RunFrames(2);
  EXPECT_EQ(Peak(), 0);
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlay) {
  auto clip = Sine("tone", 1.0);
  source->clip = clip.get();
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  // Play on a disabled source is refused with a log line, not kept for when it is enabled.
  EXPECT_TRUE(world.HasLog("Can not play a disabled audio source"));
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakePlaysOnEnable) {
  auto clip = Sine("tone", 1.0);
  source->clip = clip.get();
  source->Play();
  // Deactivating the node reaches the source through its holder, without the source itself being
  // disabled.
  holder->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  holder->SetActive(true);  // playOnAwake is on by default
  EXPECT_TRUE(source->isPlaying());
  source->playOnAwake = false;
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceSilencesIt) {
  auto clip = Sine("tone", 2.0);
  source->clip = clip.get();
  source->Play();
  world.RunFrames(1);
  // Both the holder and the source pointer are dead from here on, so the rest looks only at the
  // mix.
  engine::DestroyImmediate(holder);
  world.RunFrames(2);
  EXPECT_EQ(Peak(), 0);
}

TEST_F(AudioSourceTest, EveryStartIsReportedAsItStarted) {
  // Has to exist before the first Play to collect the reports of it.
  test::PlayedClips played;
  auto clip = Sine("sukces2", 0.5);
  auto mixer = GameMixer();
  ASSERT_TRUE(mixer);
  // Five frames of 0.02 s put the clock at 0.1 s, the start time expected in the report.
  world.RunFrames(5);
  source->clip = clip.get();
  source->outputAudioMixerGroup = mixer->FindMatchingGroups("Master/SFX").at(0);
  source->volume = 0.7f;
  source->pitch = 1.375f;
  source->loop = true;
  source->Play();
  // Play on a source already playing is a new start, so it is reported a second time.
  source->Play();
  ASSERT_EQ(played.all().size(), 2u);
  const engine::ClipStarted& e = played.all().back();
  EXPECT_EQ(e.clipName, "sukces2");
  // The report carries the group's name, not its path Master/SFX.
  EXPECT_EQ(e.group, "SFX");
  EXPECT_FLOAT_EQ(e.volume, 0.7f);
  EXPECT_FLOAT_EQ(e.pitch, 1.375f);
  EXPECT_TRUE(e.loop);
  EXPECT_NEAR(e.time, 0.1, 1e-9);
}

}  // namespace
