/*
 * Covers the mixer as a tree of groups: JSON or a file is parsed into groups with a volume in
 * decibels, a group's level multiplies its own gain with those of its parents, and exposed names
 * give access to volumes by SetFloat and GetFloat. Most tests build a small tree in code and look
 * groups up by path text before asking for levels. The game's own mixer file is loaded once, to
 * pin the group names. Faulty documents must yield an error that names the document and the
 * mistake.
 */
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "support/test_world.h"

using engine::AudioMixer;
using engine::AudioMixerGroup;
using nlohmann::json;

namespace {

// The game's own mixer file: the three groups under the master, each exposed.
std::filesystem::path GameMixer() {
  return test::TestWorld::SourceDir() / "resources/audio/main.mixer";
}

// Builds a mixer from JSON and gives its ownership to the test. A failed parse is recorded with
// EXPECT, since ASSERT cannot be used in a function that returns a value.
std::unique_ptr<AudioMixer> Mixer(const json& doc) {
  AudioMixer::LoadResult r = AudioMixer::FromJson(doc, "test", "'test.mixer'");
  EXPECT_TRUE(r) << r.error;
  return std::move(r.mixer);
}

// Music and Menu differ in what they leave out: Music has no volume and so counts as 0 dB, and
// Menu is not exposed. Levels and lookups below depend on these numbers and on the order of the
// children.
const json kNested = json::parse(R"({ "master": { "name": "Master", "volume": -6, "children": [
    { "name": "Music", "exposed": "Music", "children": [ { "name": "Menu", "volume": -20 } ] },
    { "name": "SFX", "volume": 3, "exposed": "SFX" } ] } })");

TEST(AudioMixerTest, DecibelsBecomeGainAsTenToTheDbOverTwenty) {
  struct Case {
    const char* name;
    float decibels;
    float gain;
  };
  // Within the range the rule is 10^(dB / 20), so -20 gives 10^-1 = 0.1. The ends are cut: at -80
  // and below the gain is exactly silence, and above +20 it stays at 10, where 40 dB would
  // otherwise give 100.
  const Case cases[] = {
      {"0 dB is full", 0, 1},
      {"-6.02 dB halves", -6.0206f, 0.5f},
      {"-20 dB is a tenth", -20, 0.1f},
      {"-40 dB is a hundredth", -40, 0.01f},
      {"+6.02 dB doubles", 6.0206f, 2},
      {"-80 dB is silence, not 1e-4", -80, 0},
      {"below -80 dB is silence", -120, 0},
      {"above +20 dB stops at 10x", 40, 10},
      {"NaN is silence", std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(AudioMixerGroup::DecibelsToGain(c.decibels), c.gain, 1e-4);
  }
}

TEST(AudioMixerTest, TheGameMixerHasTheThreeGroupsUnderMasterEachExposed) {
  AudioMixer::LoadResult r = AudioMixer::Load(GameMixer());
  ASSERT_TRUE(r) << r.error;
  for (const char* group : {"VO", "Music", "SFX"}) {
    SCOPED_TRACE(group);
    std::vector<AudioMixerGroup*> found =
        r.mixer->FindMatchingGroups(std::string("Master/") + group);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name, group);
    EXPECT_EQ(found[0]->parent(), r.mixer->master());
    // Starts at a value the file does not hold, so the 0 read below must have come from GetFloat.
    float db = -1;
    EXPECT_TRUE(r.mixer->GetFloat(group, db));
    EXPECT_EQ(db, 0);
  }
}

TEST(AudioMixerTest, FindMatchingGroupsFindsEveryPathContainingTheText) {
  auto mixer = Mixer(kNested);
  struct Case {
    const char* subPath;
    std::vector<std::string> paths;
  };
  // The text may match anywhere in a path, so a group brings its children along: each child's path
  // contains its parent's. The expected order is a parent before its children and siblings as the
  // file lists them. No match is an empty list, not an error.
  const Case cases[] = {
      {"Master/Music", {"Master/Music", "Master/Music/Menu"}},
      {"Menu", {"Master/Music/Menu"}},
      {"SFX", {"Master/SFX"}},
      {"Master", {"Master", "Master/Music", "Master/Music/Menu", "Master/SFX"}},
      {"Master/VO", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subPath);
    std::vector<std::string> paths;
    for (AudioMixerGroup* g : mixer->FindMatchingGroups(c.subPath)) paths.push_back(g->path());
    EXPECT_EQ(paths, c.paths);
  }
}

TEST(AudioMixerTest, AGroupsLevelIncludesEveryGroupAboveIt) {
  auto mixer = Mixer(kNested);
  AudioMixerGroup* menu = mixer->FindMatchingGroups("Menu").at(0);
  AudioMixerGroup* sfx = mixer->FindMatchingGroups("SFX").at(0);
  // Decibels add up along the path: Menu -20, Music 0 and Master -6 make -26 dB, a gain of about
  // 0.05. SFX at 3 under the same master makes -3 dB, about 0.71.
  EXPECT_NEAR(menu->level(), std::pow(10.0f, -26.0f / 20), 1e-6);
  EXPECT_NEAR(sfx->level(), std::pow(10.0f, -3.0f / 20), 1e-6);
  ASSERT_TRUE(mixer->SetFloat("Music", -80));
  EXPECT_EQ(menu->level(), 0.0f);  // silencing a group silences what is under it
  EXPECT_GT(sfx->level(), 0.0f);
}

TEST(AudioMixerTest, OnlyExposedParametersCanBeSetAndRead) {
  auto mixer = Mixer(kNested);
  float db = 123;
  EXPECT_FALSE(mixer->SetFloat("Menu", -10));  // a group, but not exposed
  EXPECT_FALSE(mixer->GetFloat("VO", db));
  // A failed GetFloat leaves the caller's value as it was.
  EXPECT_EQ(db, 123);
  EXPECT_TRUE(mixer->SetFloat("SFX", -200));
  ASSERT_TRUE(mixer->GetFloat("SFX", db));
  // SetFloat accepts -200 but the value is held at the silent floor, which is what reading it back
  // gives.
  EXPECT_EQ(db, AudioMixerGroup::kSilentDb);
  EXPECT_EQ(mixer->exposedParameters(), (std::vector<std::string>{"Music", "SFX"}));
}

TEST(AudioMixerTest, AMistakeInTheFileIsAnErrorSayingWhere) {
  struct Case {
    const char* name;
    const char* document;
    const char* says;
  };
  const Case cases[] = {
      {"no master", R"({ "groups": [] })", "no \"master\""},
      {"unknown key", R"({ "master": { "name": "Master", "colume": 0 } })", "\"colume\""},
      {"nameless group", R"({ "master": { "name": "Master", "children": [ {} ] } })",
       "needs a \"name\""},
      {"slash in a name", R"({ "master": { "name": "Master/VO" } })", "has a '/'"},
      {"volume as text", R"({ "master": { "name": "Master", "volume": "loud" } })",
       "Master: \"volume\" must be a number"},
      {"exposed twice",
       R"({ "master": { "name": "Master", "exposed": "X", "children": [ { "name": "A", "exposed": "X" } ] } })",
       "\"X\" is exposed twice"},
      {"same path twice",
       R"({ "master": { "name": "Master", "children": [ { "name": "A" }, { "name": "A" } ] } })",
       "Master/A: two groups"},
  };
  // The third argument of FromJson is the label that errors must carry, so each message is
  // searched for both the label and the fragment describing the mistake.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer::LoadResult r = AudioMixer::FromJson(json::parse(c.document), "m", "'m.mixer'");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("'m.mixer'"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

TEST(AudioMixerTest, AFileThatIsNotJsonIsAnErrorNamingIt) {
  test::TestWorld world;
  const std::filesystem::path file = world.dataDir() / "broken.mixer";
  // The temporary stream is closed at the end of this statement, so the cut-off JSON is on disk
  // before Load reads it.
  std::ofstream(file) << "{ \"master\": ";
  AudioMixer::LoadResult r = AudioMixer::Load(file);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find(file.string()), std::string::npos) << r.error;
}

}  // namespace
