// A damaged data file, read through the loader the game reads it with: whatever the JSON
// reader finds (a number no double holds, a file cut short), the loader reports an error
// naming the file and what is wrong, and nothing is thrown past it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "content/asset_bundle_manager.h"
#include "content/lang_data_loader.h"
#include "content/lang_shop_settings.h"
#include "game/register_types.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene_file.h"
#include "platform/ui/animator_layout.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// Reads bytes unchanged. A file that cannot be opened gives an empty string, which the test below
// checks before it damages the text.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const std::string& text) {
  // The copies keep their path from the source tree, so folders such as data/scenes have to exist
  // first.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A loader given a file: its error text, empty when the file loaded.
using Loader = std::function<std::string(test::TestWorld&, const fs::path&)>;

std::string LoadScene(test::TestWorld& world, const fs::path& file) {
  std::string error;
  engine::Scene& scene = world.engine().CreateScene("damaged");
  return engine::SceneFile::Load(file.string(), scene, error) ? "" : error;
}

// This loader reports through the log, so the log is cleared first and the last message taken as
// the error. A failure that logged nothing returns "?", because an empty text would mean that the
// file loaded.
std::string LoadLanguage(test::TestWorld& world, const fs::path& file) {
  engine::Node* n = engine::Node::Create("LangShopSettings_FR");
  auto* settings = n->AddComponent<LangShopSettings>();
  world.ClearLogs();
  if (LangDataLoader::Load(file, *settings)) return "";
  return world.Messages().empty() ? "?" : world.Messages().back();
}

// The index is read by way of its folder, so the file's parent is passed. It counts as failed when
// no language came back and something was logged.
std::string LoadLanguageIndex(test::TestWorld& world, const fs::path& file) {
  world.ClearLogs();
  return LangDataLoader::LoadAll(file.parent_path(), nullptr).empty() && !world.Messages().empty()
             ? world.Messages().back()
             : "";
}

std::string LoadSettings(test::TestWorld&, const fs::path& file) {
  std::string error;
  return AssetBundleManager::LoadServerSettings(file, &error) ? "" : error;
}

std::string LoadMixer(test::TestWorld&, const fs::path& file) {
  return engine::AudioMixer::Load(file).error;
}

std::string LoadAnimation(test::TestWorld&, const fs::path& file) {
  engine::AnimatorLayout layout;
  std::string error;
  return engine::AnimatorLayout::Read(file, layout, error) ? "" : error;
}

// How a file is damaged: its text becomes this.
using Damage = std::function<std::string(const std::string&)>;

// 1e400 is valid JSON grammar but beyond the largest double, about 1.8e308. It goes in right after
// the first brace, so {"a": 1} becomes {"x": 1e400, "a": 1} and the number is the only thing
// wrong.
std::string NumberTooLarge(const std::string& text) {
  const std::size_t brace = text.find('{');
  return text.substr(0, brace + 1) + "\"x\": 1e400, " + text.substr(brace + 1);
}
// The same with the sign turned and the number one level deeper, inside an array: {"x": [-1e400],
// "a": 1}.
std::string NegativeNumberTooLarge(const std::string& text) {
  const std::size_t brace = text.find('{');
  return text.substr(0, brace + 1) + "\"x\": [-1e400], " + text.substr(brace + 1);
}
// Half of the text loses at least the closing brace of the outer object, so the reader meets the
// end of the file too early.
std::string CutShort(const std::string& text) { return text.substr(0, text.size() / 2); }

struct DamageCase {
  const char* name;
  const char* file;  // in the source tree
  Loader loader;
  Damage damage;
  const char* says;  // in the reader's words
};

class DamagedDataFile : public ::testing::TestWithParam<DamageCase> {};

// Damages a copy of a real data file, never the original, and hands it to its loader. A load that
// wrongly succeeds returns an empty text, which fails both searches at the end.
TEST_P(DamagedDataFile, IsANamedErrorAndNothingIsThrown) {
  const DamageCase& c = GetParam();
  RegisterGameTypes();
  test::TestWorld world;
  const fs::path original = test::TestWorld::SourceDir() / c.file;
  const fs::path file = world.dataDir() / "content" / c.file;
  const std::string text = ReadFile(original);
  // Without this a wrong path would go on as an empty file and fail later with a misleading
  // message.
  ASSERT_FALSE(text.empty()) << original;
  WriteFile(file, c.damage(text));
  std::string error;
  // The assignment sits inside the macro so that the error text is still at hand after the check
  // for exceptions.
  ASSERT_NO_THROW(error = c.loader(world, file));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

// Pairs each kind of file with the loader that reads it. The words expected are as exact as that
// loader's message allows, from the full overflow text down to just "JSON" for the animation. The
// function at the end makes the case's name the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDataFile,
    ::testing::Values(DamageCase{"LoaderScene", "data/scenes/loader.json", LoadScene,
                                 NumberTooLarge, "number overflow parsing '1e400'"},
                      DamageCase{"SceneCutShort", "data/scenes/loader.json", LoadScene, CutShort,
                                 "parse error"},
                      DamageCase{"Language", "data/languages/FR.json", LoadLanguage, NumberTooLarge,
                                 "number overflow parsing '1e400'"},
                      DamageCase{"LanguageCutShort", "data/languages/FR.json", LoadLanguage,
                                 CutShort, "parse error"},
                      DamageCase{"LanguageIndex", "data/languages/index.json", LoadLanguageIndex,
                                 NumberTooLarge, "number overflow"},
                      DamageCase{"Settings", "data/settings.json", LoadSettings, NumberTooLarge,
                                 "number overflow parsing '1e400'"},
                      DamageCase{"Mixer", "resources/audio/main.mixer", LoadMixer,
                                 NegativeNumberTooLarge, "number overflow"},
                      DamageCase{"Animation", "data/animations/button.json", LoadAnimation,
                                 NumberTooLarge, "JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// The game scene is one scene in several files: a damaged part fails it, named.
TEST(DamagedDataFile, AnIncludedScenePartIsNamed) {
  RegisterGameTypes();
  test::TestWorld world;
  const fs::path dir = world.dataDir() / "scenes";
  const fs::path from = test::TestWorld::SourceDir() / "data/scenes";
  // Copies the whole tree with its folders, since the parts are found by their place beside
  // game.json. Only one of them is damaged afterwards.
  for (const auto& e : fs::recursive_directory_iterator(from))
    if (e.is_regular_file()) WriteFile(dir / fs::relative(e.path(), from), ReadFile(e.path()));
  const fs::path part = dir / "game" / "board.json";
  WriteFile(part, NegativeNumberTooLarge(ReadFile(part)));
  std::string error;
  ASSERT_NO_THROW(error = LoadScene(world, dir / "game.json"));
  // The error has to name the part, not game.json, which is itself intact. The path is normalised
  // to match the way the loader spells it.
  EXPECT_NE(error.find(part.lexically_normal().string()), std::string::npos) << error;
  EXPECT_NE(error.find("number overflow parsing '-1e400'"), std::string::npos) << error;
}

// A language the child does not play in, damaged: the others load as they are.
TEST(DamagedDataFile, ABrokenLanguageLeavesTheOthersWhole) {
  test::TestWorld world;
  const fs::path dir = world.dataDir() / "languages";
  for (const auto& e : fs::directory_iterator(test::TestWorld::SourceDir() / "data/languages"))
    WriteFile(dir / e.path().filename(), ReadFile(e.path()));
  // Replaces the good copy of one language, while the index and the other languages stay as they
  // are.
  WriteFile(dir / "FR.json", NumberTooLarge(ReadFile(dir / "FR.json")));
  std::vector<LangShopSettings*> all;
  ASSERT_NO_THROW(all = LangDataLoader::LoadAll(dir, nullptr));
  EXPECT_TRUE(world.HasLog("FR.json is not valid JSON"));
  bool polish = false;
  for (LangShopSettings* s : all) {
    // The languages are told apart by node name, the common prefix followed by the code, here for
    // "PL".
    if (s->node()->name != LangShopSettings::kNodeNamePrefix + std::string("PL")) continue;
    polish = true;
    EXPECT_FALSE(s->grupyWyrazow.empty());
    EXPECT_FALSE(s->texts.empty());
  }
  // Without the flag the loop would pass without checking anything if Polish were missing from the
  // list.
  EXPECT_TRUE(polish);
}

}  // namespace
