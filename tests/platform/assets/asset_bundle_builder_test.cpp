/*
 * Builds bundles from small source folders and checks both what comes out and what is refused.
 * FillSource writes one set of inputs that two tests share: the first compares the built file with
 * its manifest and with the returned Result, the second builds the set twice and compares bytes.
 * The refusal suite runs one test body over a table of bad folders, where each row fills the
 * folder and names a piece of the error it expects. Files live in a TempFolder made per test, so
 * no output carries over.
 */
#include "platform/assets/asset_bundle_builder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/bundle_manifest.h"
#include "platform/assets/crc32.h"
#include "platform/assets/hash128.h"
#include "support/bundle_source.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetBundleBuilder;
using engine::AssetType;

// Eight files that make six assets: the two sidecars only change what their pictures become, so
// pies is a Sprite and Litery a SpriteAtlas, while kot without a sidecar stays a Texture.
void FillSource(test::BundleSource& s) {
  s.Picture("kot.png", 8, 4, {10, 20, 30, 255})
      .Picture("pies.png", 8, 8, {1, 2, 3, 255})
      .SpriteSidecar("pies", R"({"rect": [0, 0, 4, 4], "pivot": [0, 1]})")
      .Picture("Litery.png", 16, 16, {9, 9, 9, 255})
      .AtlasSidecar("Litery", R"({"sprites": [{"name": "A1", "rect": [0, 0, 8, 8]}]})")
      .Clip("A.wav", 0.1)
      .Text("slowa/lista.txt", "kot|KOT\n")
      .BundleList({"obrazki", "sprites"});
}

TEST(AssetBundleBuilderTest, GivesEveryFileItsAssetAndAMatchingManifest) {
  TempFolder folder;
  test::BundleSource source(folder / "src");
  FillSource(source);
  const fs::path out = folder / "out" / "obrazki";
  const AssetBundleBuilder::Result result = source.Build(out);

  // The order counts, since vectors are compared. It follows the source paths in byte order:
  // capitals come before small letters, and lista is last because its path starts with slowa/.
  const std::vector<std::pair<std::string, AssetType>> expected = {
      {"A", AssetType::AudioClip},        {"AssetBundleManifest", AssetType::AssetBundleManifest},
      {"Litery", AssetType::SpriteAtlas}, {"kot", AssetType::Texture},
      {"pies", AssetType::Sprite},        {"lista", AssetType::TextAsset}};
  EXPECT_EQ(result.assets, expected);

  const engine::BundleManifest manifest =
      engine::BundleManifest::Parse(test::ReadFileText(AssetBundleBuilder::ManifestPath(out)));
  // Checksum and hash are computed afresh from the file on disk, then the manifest is compared
  // with the Result, so the three must agree.
  EXPECT_EQ(manifest.crc, engine::Crc32::ComputeFile(out));
  EXPECT_EQ(manifest.hash, engine::Hash128::ComputeFile(out));
  EXPECT_EQ(manifest.crc, result.crc);
  EXPECT_EQ(manifest.hash, result.hash);
  EXPECT_EQ(manifest.assets.size(), expected.size());
  // The builder's intermediate name must be gone once a build succeeds.
  EXPECT_FALSE(fs::exists(out.string() + ".part"));
}

TEST(AssetBundleBuilderTest, TheSameInputsGiveByteIdenticalBundles) {
  TempFolder folder;
  test::BundleSource first(folder / "first");
  FillSource(first);
  // The same files made in another order, at another time.
  test::BundleSource second(folder / "second");
  // The text and the bundle list are written first here and the other files are copied, so
  // contents match the first folder while the order of creation differs.
  second.BundleList({"obrazki", "sprites"}).Text("slowa/lista.txt", "kot|KOT\n");
  for (const char* file :
       {"A.wav", "Litery.png", "Litery.atlas.json", "kot.png", "pies.png", "pies.sprite.json"})
    fs::copy_file(first.folder() / file, second.folder() / file);
  // Two days of difference would show in the output if the archive recorded a source file's time.
  fs::last_write_time(second.folder() / "kot.png",
                      fs::last_write_time(first.folder() / "kot.png") - std::chrono::hours(48));

  first.Build(folder / "a" / "obrazki");
  second.Build(folder / "b" / "obrazki");
  EXPECT_EQ(test::ReadFileText(folder / "a" / "obrazki"),
            test::ReadFileText(folder / "b" / "obrazki"));
  EXPECT_EQ(test::ReadFileText(folder / "a" / "obrazki.manifest"),
            test::ReadFileText(folder / "b" / "obrazki.manifest"));
}

struct BadSourceCase {
  const char* name;
  // Fills a source folder that starts out empty.
  std::function<void(test::BundleSource&)> make;
  const char* errorFragment;
};

class AssetBundleBuilderRefusesTest : public ::testing::TestWithParam<BadSourceCase> {};

TEST_P(AssetBundleBuilderRefusesTest, StopsWithAnErrorAndWritesNothing) {
  TempFolder folder;
  test::BundleSource source(folder / "src");
  GetParam().make(source);
  std::string error;
  const fs::path out = folder / "obrazki";
  // The builder is called directly because this test needs the empty result and the error text.
  EXPECT_FALSE(AssetBundleBuilder::BuildFromFolder(source.folder(), out, error).has_value());
  EXPECT_NE(error.find(GetParam().errorFragment), std::string::npos) << error;
  // A refused build must leave neither the bundle, nor its manifest, nor the partial file.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(out.string() + ".manifest"));
  EXPECT_FALSE(fs::exists(out.string() + ".part"));
}

// The case name becomes part of the test name, so it must be unique and hold only characters that
// GoogleTest accepts. In the first case the folder, the extension and the capital all differ, yet
// Kot.png and sub/kot.txt still claim one asset name.
INSTANTIATE_TEST_SUITE_P(
    Sources, AssetBundleBuilderRefusesTest,
    ::testing::Values(
        BadSourceCase{"TwoFilesOneNameIgnoringCase",
                      [](auto& s) { s.Picture("Kot.png", 2, 2, {}).Text("sub/kot.txt", "x"); },
                      "both give the asset"},
        BadSourceCase{"UnknownKindOfFile", [](auto& s) { s.Text("program.sh", "echo"); },
                      "not a kind of file"},
        BadSourceCase{"BrokenPicture", [](auto& s) { s.Text("kot.png", "not a picture"); },
                      "not a readable PNG"},
        BadSourceCase{"AtlasSpriteOutsideThePicture",
                      [](auto& s) {
                        // The rect starts at 4 and is 8 long, so it ends at 12 on both axes of a
                        // picture only 8 wide and high.
                        s.Picture("A.png", 8, 8, {})
                            .AtlasSidecar("A",
                                          R"({"sprites": [{"name": "A1", "rect": [4, 4, 8, 8]}]})");
                      },
                      "lies outside"},
        BadSourceCase{"AtlasSpriteTwice",
                      [](auto& s) {
                        // Both rects fit inside the picture and don't overlap, which leaves the
                        // repeated name as the only thing to refuse.
                        s.Picture("A.png", 8, 8, {})
                            .AtlasSidecar("A", R"({"sprites": [{"name": "A1", "rect": [0, 0, 1, 1]},
                                                  {"name": "A1", "rect": [1, 1, 1, 1]}]})");
                      },
                      "given twice"},
        BadSourceCase{"SidecarWithoutPicture",
                      [](auto& s) { s.AtlasSidecar("B", R"({"sprites": []})"); }, "not there"},
        BadSourceCase{"SpriteWithoutRect",
                      [](auto& s) { s.Picture("p.png", 4, 4, {}).SpriteSidecar("p", "{}"); },
                      "rect"},
        BadSourceCase{"BundleListWithAPath", [](auto& s) { s.BundleList({"../other"}); },
                      "not a bundle name"},
        BadSourceCase{"NotJson", [](auto& s) { s.Text("AssetBundleManifest.json", "{"); },
                      "not a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
