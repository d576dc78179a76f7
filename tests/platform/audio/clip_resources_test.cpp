// Sound clips and mixers as built-in resources, and the clip tables filled from them.
#include <gtest/gtest.h>

#include <fstream>

#include "audio_test_support.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/register_audio_types.h"
#include "platform/core/scene_file.h"
#include "support/tone_file.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::Resources;

namespace {

// Gives each test its own resource folder with four good clips, one broken clip, a mixer and a
// text file, and points Resources at it. Resources keeps its root and loaded assets in static
// state, so a test must not leave its own behind.
struct ClipResourcesTest : ::testing::Test {
  test::TestWorld world;
  std::filesystem::path root = world.dataDir() / "resources";

  // The tones come first because writing them creates the folders, including audio; copy_file does
  // not create missing folders and would fail without them.
  void SetUp() override {
    Write("click.wav", {.seconds = 0.1});
    Write("kostka_menu.ogg", {.seconds = 0.4, .ogg = true});
    Write("audio/zintaro-pl.ogg", {.seconds = 1.0, .channels = 2, .ogg = true});
    Write("audio/more/deep.wav", {.seconds = 0.2, .rate = 8000});
    std::filesystem::copy_file(audio_test::DataDir() / "broken.ogg", root / "audio/broken.ogg");
    std::filesystem::copy_file(test::TestWorld::SourceDir() / "resources/audio/main.mixer",
                               root / "audio/main.mixer");
    std::ofstream(root / "notes.txt") << "not a clip";
    Resources::SetRoot(root);
  }
  // Runs before the fixture's members are destroyed, so assets are released while the world still
  // exists. The empty root then returns Resources to finding its folder by itself.
  void TearDown() override {
    Resources::UnloadAll();
    Resources::SetRoot({});
  }
  // A failed ASSERT leaves only this function; the test is marked as failed, but SetUp carries on
  // with the next file.
  void Write(const std::string& file, const test::Tone& tone) {
    std::string error;
    ASSERT_TRUE(test::WriteTone(root / file, tone, &error)) << error;
  }
  static std::vector<std::string> Names(const std::vector<AudioClip*>& clips) {
    std::vector<std::string> out;
    for (AudioClip* c : clips) out.push_back(c->name);
    return out;
  }
};

TEST_F(ClipResourcesTest, AClipLoadsByPathWithoutItsExtension) {
  struct Case {
    const char* path;
    const char* name;
    int channels;
    float length;
  };
  // The name is the last part of the path, without folder or extension. The last case shows that a
  // leading slash and a doubled one are ignored.
  const Case cases[] = {
      {"click", "click", 1, 0.1f},
      {"kostka_menu", "kostka_menu", 1, 0.4f},
      {"audio/zintaro-pl", "zintaro-pl", 2, 1.0f},
      {"/audio//more/deep", "deep", 1, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    AudioClip* clip = Resources::Load<AudioClip>(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_NEAR(clip->length(), c.length, 1e-3);
    EXPECT_EQ(Resources::Load<AudioClip>(c.path), clip);  // loaded once, shared
  }
  // The path given back has no extension, so it can be passed to Load again.
  EXPECT_EQ(Resources::PathOf(Resources::Load<AudioClip>("audio/zintaro-pl")), "audio/zintaro-pl");
}

TEST_F(ClipResourcesTest, AMissingOrBrokenClipIsAnErrorNamingIt) {
  struct Case {
    const char* path;
    const char* says;
  };
  // A broken file is reported with its extension, since a file was found, whereas a missing clip
  // is reported by the path asked for. The text file exists but does not count as a clip. A path
  // leading out of the root is refused as a path.
  const Case cases[] = {
      {"klik", "no AudioClip 'klik'"},
      {"audio/broken", "audio/broken.ogg"},
      {"notes", "no AudioClip 'notes'"},
      {"../outside", "not a resource path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared for each case, so the count of one below belongs to this load alone.
    world.ClearLogs();
    EXPECT_EQ(Resources::Load<AudioClip>(c.path), nullptr);
    ASSERT_EQ(world.logs().size(), 1u);
    EXPECT_EQ(world.logs()[0].type, engine::LogType::Error);
    EXPECT_NE(world.logs()[0].message.find(c.says), std::string::npos) << world.logs()[0].message;
  }
}

TEST_F(ClipResourcesTest, LoadAllTakesEveryClipBelowTheFolderInPathOrderAndSkipsBrokenOnes) {
  struct Case {
    const char* folder;
    std::vector<std::string> names;
    int errors;
  };
  // Order follows the whole path, not the clip's name: audio/more/deep and audio/zintaro-pl come
  // before click and kostka_menu. The broken file costs one error each time its folder is covered
  // and does not stop the rest. A folder that does not exist gives an empty list.
  const Case cases[] = {
      {"", {"deep", "zintaro-pl", "click", "kostka_menu"}, 1},
      {"audio", {"deep", "zintaro-pl"}, 1},
      {"audio/more/", {"deep"}, 0},
      {"nowhere", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    world.ClearLogs();
    EXPECT_EQ(Names(Resources::LoadAll<AudioClip>(c.folder)), c.names);
    EXPECT_EQ(world.CountLogs("audio/broken.ogg"), c.errors);
  }
}

TEST_F(ClipResourcesTest, ReleasingAClipEmptiesEveryHandleToIt) {
  engine::Ref<AudioClip> clip = Resources::Load<AudioClip>("click");
  const std::size_t before = Resources::loadedCount();
  // The asset is destroyed here, so the Ref turns empty by itself, while a plain pointer to the
  // clip would dangle.
  Resources::UnloadAsset(clip.get());
  EXPECT_FALSE(clip);
  EXPECT_EQ(Resources::loadedCount(), before - 1);
  AudioClip* again = Resources::Load<AudioClip>("click");  // read afresh
  ASSERT_NE(again, nullptr);
  // 0.1 s at the 22050 Hz that a tone gets when no rate is given.
  EXPECT_EQ(again->samples(), 2205);
}

TEST_F(ClipResourcesTest, TheRootComesFromSetRootThenTheEnvironment) {
  Resources::SetRoot({});
  // The variable is read when the root is asked for, so it takes effect without another SetRoot.
  // With neither set, the root is the resources folder of the source tree.
  setenv("TESSARO_RESOURCES_DIR", (root / "audio").c_str(), 1);
  EXPECT_EQ(Resources::Root(), root / "audio");
  // Paths are relative to the current root, which is now the audio folder itself, so the folder is
  // dropped from the path.
  EXPECT_NE(Resources::Load<AudioClip>("zintaro-pl"), nullptr);
  unsetenv("TESSARO_RESOURCES_DIR");
  EXPECT_EQ(Resources::Root(), test::TestWorld::SourceDir() / "resources");
  Resources::SetRoot(root);
  EXPECT_EQ(Resources::Root(), root);
}

TEST_F(ClipResourcesTest, ScenesNameClipsMixersAndGroupsByTheirPaths) {
  // The scene loader has to know the AudioSource type and its fields before it reads a scene that
  // uses them.
  engine::RegisterAudioTypes();
  // A group is not a file of its own: the part before the # is the mixer's resource path and the
  // part after it is the group's path within that mixer.
  const nlohmann::json scene = nlohmann::json::parse(R"({ "name": "s", "nodes": [
      { "name": "Music", "components": [ { "type": "AudioSource", "fields": {
          "clip": "audio/zintaro-pl", "outputAudioMixerGroup": "audio/main#Master/Music",
          "loop": true, "volume": 0.4, "playOnAwake": false } } ] } ] })");
  std::string error;
  engine::Scene& s = world.NewScene("s");
  ASSERT_TRUE(engine::SceneFile::LoadJson(scene, "s.json", s, error)) << error;
  auto* source = s.FindPath("/Music")->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  // Comparing pointers shows that the scene shares the asset Resources has loaded instead of
  // holding a second copy.
  EXPECT_EQ(source->clip.get(), Resources::Load<AudioClip>("audio/zintaro-pl"));
  ASSERT_TRUE(source->outputAudioMixerGroup);
  EXPECT_EQ(source->outputAudioMixerGroup->path(), "Master/Music");
  EXPECT_EQ(source->outputAudioMixerGroup->audioMixer(), Resources::Load<AudioMixer>("audio/main"));

  // Writing the scene out turns the pointers back into the same texts they were loaded from, so a
  // scene survives a round trip.
  const nlohmann::json dumped = engine::SceneFile::Dump(s);
  const nlohmann::json& fields = dumped["nodes"][0]["components"][0]["fields"];
  EXPECT_EQ(fields["clip"], "audio/zintaro-pl");
  EXPECT_EQ(fields["outputAudioMixerGroup"], "audio/main#Master/Music");
}

TEST_F(ClipResourcesTest, ASceneNamingAMissingClipDoesNotLoad) {
  engine::RegisterAudioTypes();
  struct Case {
    const char* field;
    const char* value;
    const char* says;
  };
  // The group cases fail for different reasons: the first names a group the mixer does not have,
  // the second names only the mixer, which cannot stand in for a group.
  const Case cases[] = {
      {"clip", "audio/nope", "no AudioClip 'audio/nope'"},
      {"clip", "audio/broken", "audio/broken.ogg"},
      {"outputAudioMixerGroup", "audio/main#Master/Voice", "no part 'Master/Voice'"},
      {"outputAudioMixerGroup", "audio/main", "names no part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    nlohmann::json scene = nlohmann::json::parse(
        R"({ "name": "s", "nodes": [ { "name": "Music", "components": [ { "type": "AudioSource" } ] } ] })");
    // The parsed node has no fields entry; indexing a json object creates it on the way to the
    // value.
    scene["nodes"][0]["components"][0]["fields"][c.field] = c.value;
    std::string error;
    // A new scene for each case, so nothing from a failed load carries over into the next.
    engine::Scene& s = world.NewScene("s");
    EXPECT_FALSE(engine::SceneFile::LoadJson(scene, "s.json", s, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// --- clip tables ---

TEST(NameHashTest, IsFnv1aOfTheUtf8BytesOnEveryRun) {
  struct Case {
    const char* name;
    std::uint32_t hash;
  };
  // The empty name gives the starting value of 32-bit FNV-1a unchanged. Each byte is then XORed in
  // before the multiplication, so a name outside ASCII depends on its UTF-8 bytes, written here as
  // escapes to be independent of the file's encoding.
  const Case cases[] = {
      {"", 0x811c9dc5u},
      {"a", 0xe40c292cu},
      {"click", 0x5c7ea86fu},
      {"MuzykaBackground", 0xd0a5617eu},
      {"\xc5\xbc\xc3\xb3\xc5\x82w", 0x0aaa6146u},  // "żółw"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as unsigned 32 bits, so the signedness of what NameHash returns does not matter.
    EXPECT_EQ(static_cast<std::uint32_t>(engine::NameHash(c.name)), c.hash);
  }
}

TEST_F(ClipResourcesTest, LoadingAFolderTwiceAddsNothingAndSaysSoOnce) {
  engine::ResourceTable<AudioClip> table;
  engine::LoadDir(table, "audio");
  // The folder has three sound files, but the broken one never reaches the table.
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(world.CountLogs("LoadDir count: 2, path: audio"), 1);
  EXPECT_EQ(world.CountLogs("Nastapila proba zaladowania"), 0);
  engine::LoadDir(table, "audio");
  EXPECT_EQ(table.size(), 2u);
  // The logged count is of clips found in the folder, not of clips added, so it is 2 again
  // although the table did not grow.
  EXPECT_EQ(world.CountLogs("LoadDir count: 2, path: audio"), 2);
  // Two clips were already present, yet the warning comes once for the call, not once for each
  // clip.
  EXPECT_EQ(world.CountLogs("Nastapila proba zaladowania obiektu ktory juz jest w zaladowany"), 1);
}

TEST_F(ClipResourcesTest, NamesThatShareAHashAreOneKey) {
  // FNV-1a sends both names to 0x5e4daa9d.
  Write("same/costarring.wav", {.seconds = 0.1});
  Write("same/liquid.wav", {.seconds = 0.2});
  // The rest of the test means something only if the two names really collide, so that is made
  // certain first.
  ASSERT_EQ(engine::NameHash("costarring"), engine::NameHash("liquid"));
  engine::ResourceTable<AudioClip> table;
  engine::LoadDir(table, "same");
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(world.CountLogs("Nastapila proba zaladowania"), 1);
  // The lookup goes by hash alone and does not compare names, so asking for liquid yields the clip
  // that took the key.
  AudioClip* byOther = engine::GetByKey(table, "liquid");
  ASSERT_NE(byOther, nullptr);
  EXPECT_EQ(byOther->name, "costarring");  // the first in path order holds the key
}

TEST_F(ClipResourcesTest, GetByKeyWarnsAboutANameItDoesNotHave) {
  engine::ResourceTable<AudioClip> table;
  engine::LoadDir(table, "");
  EXPECT_NE(engine::GetByKey(table, "click"), nullptr);
  EXPECT_EQ(world.CountLogs("obiekt nie zostal znaleziony"), 0);
  // An unknown name is not fatal: the caller gets null and a warning that quotes the name.
  EXPECT_EQ(engine::GetByKey(table, "klik"), nullptr);
  EXPECT_EQ(world.CountLogs("klik - obiekt nie zostal znaleziony w zapodanym slowniku"), 1);
}

TEST_F(ClipResourcesTest, UnloadDirTakesTheFolderOutAndReleasesIt) {
  engine::ResourceTable<AudioClip> table;
  engine::LoadDir(table, "");
  engine::Ref<AudioClip> jingle = engine::GetByKey(table, "zintaro-pl");
  ASSERT_TRUE(jingle);
  // The table held four clips; the two below audio leave it and are also unloaded, which is why
  // the Ref taken above turns empty.
  engine::UnloadDir(table, "audio");
  EXPECT_FALSE(jingle);
  EXPECT_EQ(table.size(), 2u);  // click and kostka_menu stay
  EXPECT_NE(engine::GetByKey(table, "click"), nullptr);
}

}  // namespace
