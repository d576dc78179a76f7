/*
 * Opens bundles built from known sources and checks how assets are found, decoded, shared,
 * unloaded and reported when damaged. The main fixture builds one bundle per test, Open loads it,
 * and TearDown empties the registry of loaded bundles, which is static and would otherwise carry
 * over into the next test. Damage is made in two ways: WriteZip creates archives with wrong
 * contents, and EntryDataOffset finds the place in a good bundle where bytes are to be changed.
 * Separate suites cover the limit on picture size and the layouts of stored entries. Errors come
 * back through an error string when a bundle is opened or raw bytes are read, and through the log
 * when LoadAsset fails.
 */
#include "platform/assets/asset_bundle.h"

#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_bundle_manifest.h"
#include "platform/assets/sprite_atlas.h"
#include "platform/assets/text_asset.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "support/bundle_source.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetBundle;
using engine::Ref;
using Pixel = engine::Texture::Pixel;

// The halves differ in colour, so a picture mirrored left to right would fail the pixel checks.
constexpr test::Rgba kLeft{0, 200, 0, 255};
constexpr test::Rgba kRight{0, 0, 200, 255};

// Base of the plain tests and, together with WithParamInterface, of three parameterised suites.
// The bundle is built anew for each test, so a test may overwrite bundleFile freely.
class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BundleSource source(folder / "src");
    // kot has no sidecar, pies is cut to one quarter of its picture, and Litery holds two sprites
    // side by side. The name starting with a Polish letter is split into two literals because a
    // hex escape takes in as many hex digits as follow it, and the letters a and b are hex digits
    // too.
    source.Halves("kot.png", 8, 4, kLeft, kRight)
        .Halves("pies.png", 8, 8, kLeft, kRight)
        .SpriteSidecar("pies", R"({"rect": [4, 0, 4, 4], "pivot": [0, 1], "pixelsPerUnit": 4})")
        .Halves("Litery.png", 16, 16, kLeft, kRight)
        .AtlasSidecar("Litery", R"({"sprites": [{"name": "A1", "rect": [0, 0, 8, 8]},
                                                  {"name": "B1", "rect": [8, 0, 8, 8]}]})")
        .Picture(
            "\xC5\xBB"
            "aba.png",
            2, 2, kLeft)  // Żaba
        .Clip("A.wav", 0.25)
        .Text("lista.txt", std::string(2000, 'k'))
        .BundleList({"obrazki", "sprites"});
    bundleFile = folder / "out" / "obrazki";
    source.Build(bundleFile);
  }
  void TearDown() override {
    // Destroys the bundles still open together with their assets. Assets left behind by an earlier
    // Unload(false) no longer belong to an open bundle, so they need the second call.
    AssetBundle::UnloadAllAssetBundles(true);
    AssetBundle::DestroyKeptAssets();
  }

  // Returns null on failure after recording it. An ASSERT cannot be used in a function that
  // returns a value, so callers assert on the pointer themselves before using it. They don't
  // delete the bundle: it goes through Unload or in TearDown.
  AssetBundle* Open() {
    std::string error;
    AssetBundle* bundle = AssetBundle::LoadFromFile(bundleFile, &error);
    EXPECT_NE(bundle, nullptr) << error;
    return bundle;
  }

  test::TestWorld world;
  TempFolder folder;
  fs::path bundleFile;
};

TEST_F(AssetBundleTest, PicturesDecodeWithTheBottomRowFirst) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  auto* texture = bundle->LoadAsset<engine::Texture>("kot");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "kot");
  EXPECT_EQ(texture->width(), 8);
  EXPECT_EQ(texture->height(), 4);
  // Pixel rows count upwards from the bottom, so in a picture 4 high the file's top row is y = 3.
  // That row is red, a colour neither half has, which tells it apart from the row at y = 0.
  EXPECT_EQ(texture->GetPixel(0, 3), (Pixel{255, 0, 0, 255})) << "the file's top row is the last";
  EXPECT_EQ(texture->GetPixel(0, 0), (Pixel{kLeft[0], kLeft[1], kLeft[2], kLeft[3]}));
  EXPECT_EQ(texture->GetPixel(7, 0), (Pixel{kRight[0], kRight[1], kRight[2], kRight[3]}));
}

TEST_F(AssetBundleTest, APictureIsDecodedWhenItsPixelsAreFirstReadAndAgainAfterLettingThemGo) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  auto* texture = bundle->LoadAsset<engine::Texture>("pies");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 8) << "the size is known before decoding";
  // Must come before the first GetPixel, because reading a pixel is what triggers the decoding.
  EXPECT_FALSE(texture->pixelsInMemory()) << "loading the bundle's picture decodes nothing";
  const Pixel right{kRight[0], kRight[1], kRight[2], kRight[3]};
  EXPECT_EQ(texture->GetPixel(7, 0), right);
  EXPECT_TRUE(texture->pixelsInMemory());
  // True means the pixels were let go. The call further down returns false because SetPixel has
  // changed the picture in the meantime.
  EXPECT_TRUE(texture->ReleasePixels());
  EXPECT_FALSE(texture->pixelsInMemory());
  EXPECT_EQ(texture->GetPixel(7, 0), right) << "decoded again, the same";
  // A picture changed in memory keeps its pixels: they can no longer be decoded again.
  texture->SetPixel(0, 0, Pixel{1, 2, 3, 4});
  EXPECT_FALSE(texture->ReleasePixels());
  EXPECT_EQ(texture->GetPixel(0, 0), (Pixel{1, 2, 3, 4}));
  // A pixel that SetPixel did not touch must survive the refused release as well.
  EXPECT_EQ(texture->GetPixel(7, 0), right);
}

TEST_F(AssetBundleTest, EveryKindOfAssetLoadsAsItsType) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);

  // A picture without a sidecar can still be asked for as a sprite: it then covers the whole 8 x 4
  // picture with its pivot in the centre.
  auto* whole = bundle->LoadAsset<engine::Sprite>("kot");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->rect(), (engine::Sprite::Rect{0, 0, 8, 4}));
  EXPECT_EQ(whole->pivot(), (engine::Vector2{0.5f, 0.5f}));
  // Compares addresses: the sprite must use the very Texture that a direct lookup gives, not a
  // second copy of the picture.
  EXPECT_EQ(whole->texture().get(), bundle->LoadAsset<engine::Texture>("kot"));

  auto* cut = bundle->LoadAsset<engine::Sprite>("pies");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->rect(), (engine::Sprite::Rect{4, 0, 4, 4}));
  EXPECT_EQ(cut->pivot(), (engine::Vector2{0, 1}));
  // 4 pixels at 4 pixels per unit give 1 unit on each axis.
  EXPECT_EQ(cut->size(), (engine::Vector2{1, 1}));
  // The corners of the rect divided by the picture's size of 8: from 4/8 = 0.5 and 0/8 = 0 to 8/8
  // = 1 and 4/8 = 0.5.
  EXPECT_EQ(cut->uv(), (engine::Vector4{0.5f, 0, 1, 0.5f}));

  auto* atlas = bundle->LoadAsset<engine::SpriteAtlas>("Litery");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->spriteCount(), 2u);
  ASSERT_NE(atlas->GetSprite("B1"), nullptr);
  EXPECT_EQ(atlas->GetSprite("B1")->rect(), (engine::Sprite::Rect{8, 0, 8, 8}));
  // A name missing from the sidecar gives null, not some default sprite.
  EXPECT_EQ(atlas->GetSprite("C1"), nullptr);
  EXPECT_EQ(atlas->texture().get(), bundle->LoadAsset<engine::Texture>("Litery"));

  auto* clip = bundle->LoadAsset<engine::AudioClip>("A");
  ASSERT_NE(clip, nullptr);
  // The length is a floating-point number of seconds, so it is compared with a tolerance of one
  // millisecond.
  EXPECT_NEAR(clip->length(), 0.25f, 0.001f);

  auto* text = bundle->LoadAsset<engine::TextAsset>("lista");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), std::string(2000, 'k'));

  auto* manifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"obrazki", "sprites"}));
}

// One lookup by name and type, and whether it should give an asset.
struct LookupCase {
  const char* name;
  std::string asset;
  engine::AssetType type;
  bool found;
};

class AssetBundleLookupTest : public AssetBundleTest,
                              public ::testing::WithParamInterface<LookupCase> {};

TEST_P(AssetBundleLookupTest, FindsNamesIgnoringCaseAndOnlyAsTypesTheyCanBe) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  const LookupCase& c = GetParam();
  // Uses the overload that takes the type as a value, since the type comes from the table and is
  // not known at compile time.
  EXPECT_EQ(bundle->LoadAsset(c.asset, c.type) != nullptr, c.found);
  world.ClearLogs();
}

// PolishCapital asks with a small first letter (C5 BC) for a name stored with the capital (C5 BB),
// so ignoring case has to work beyond ASCII. The last four cases name assets that exist but ask
// for a type they cannot be: Litery, for one, loads as an atlas or as a texture but not as a
// sprite.
INSTANTIATE_TEST_SUITE_P(
    Names, AssetBundleLookupTest,
    ::testing::Values(LookupCase{"UpperCase", "KOT", engine::AssetType::Texture, true},
                      LookupCase{"MixedCase", "lItErY", engine::AssetType::SpriteAtlas, true},
                      LookupCase{"PolishCapital",
                                 "\xC5\xBC"
                                 "ABA",
                                 engine::AssetType::Sprite, true},
                      LookupCase{"Missing", "krowa", engine::AssetType::Texture, false},
                      LookupCase{"TextAsTexture", "lista", engine::AssetType::Texture, false},
                      LookupCase{"PictureAsText", "kot", engine::AssetType::TextAsset, false},
                      LookupCase{"AtlasAsSprite", "Litery", engine::AssetType::Sprite, false},
                      LookupCase{"ClipAsTexture", "a", engine::AssetType::Texture, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetBundleTest, ListsItsNamesAsBuiltAndAnswersContainsIgnoringCase) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->name, "obrazki");
  // Names keep the case they were built with and come in byte order: capitals, then small letters,
  // then the Polish name, whose first byte C5 lies above ASCII.
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"A", "AssetBundleManifest", "Litery", "kot", "lista", "pies",
                                      "\xC5\xBB"
                                      "aba"}));
  EXPECT_TRUE(bundle->Contains("LISTA"));
  // The first four letters of lista are not enough: the whole name must match.
  EXPECT_FALSE(bundle->Contains("list"));
}

TEST_F(AssetBundleTest, LoadingTwiceGivesTheSameObject) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  // The pointers are compared, so the second lookup has to return the object made by the first,
  // even with the name in another case.
  EXPECT_EQ(bundle->LoadAsset<engine::Texture>("kot"), bundle->LoadAsset<engine::Texture>("KOT"));
  EXPECT_EQ(bundle->LoadAsset<engine::SpriteAtlas>("Litery"),
            bundle->LoadAsset<engine::SpriteAtlas>("litery"));
}

TEST_F(AssetBundleTest, ABundleFromMemoryHoldsTheSameAssets) {
  const std::string bytes = test::ReadFileText(bundleFile);
  std::string error;
  // The bytes carry no file name, so the caller passes the bundle's name.
  AssetBundle* bundle = AssetBundle::LoadFromMemory(
      std::vector<std::uint8_t>(bytes.begin(), bytes.end()), &error, "obrazki");
  ASSERT_NE(bundle, nullptr) << error;
  // No file stands behind this bundle, so its path is empty.
  EXPECT_EQ(bundle->path(), fs::path());
  auto* texture = bundle->LoadAsset<engine::Texture>("kot");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetPixel(7, 0), (Pixel{kRight[0], kRight[1], kRight[2], kRight[3]}));
}

// --- unloading ---

TEST_F(AssetBundleTest, UnloadingWithItsObjectsDestroysThemAndTheBundle) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  // A Ref reads as null once its object is destroyed and does not keep it alive. The Refs have to
  // be taken before Unload, because the raw pointers dangle afterwards.
  Ref<AssetBundle> bundleRef(bundle);
  Ref<engine::Texture> texture(bundle->LoadAsset<engine::Texture>("kot"));
  Ref<engine::SpriteAtlas> atlas(bundle->LoadAsset<engine::SpriteAtlas>("Litery"));
  ASSERT_TRUE(texture && atlas);
  bundle->Unload(true);
  EXPECT_EQ(bundleRef, nullptr);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(atlas, nullptr);
  // The bundle must leave the static list of loaded bundles too, not just be destroyed.
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, UnloadingWithoutItsObjectsKeepsThemUntilTheKeptAssetsGo) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  Ref<AssetBundle> bundleRef(bundle);
  Ref<engine::Texture> texture(bundle->LoadAsset<engine::Texture>("kot"));
  // Destroys the bundle only. The loaded texture moves out of its care and lives on until
  // DestroyKeptAssets.
  bundle->Unload(false);
  EXPECT_EQ(bundleRef, nullptr);
  // Stops the test here if the texture is gone, since the next line reads through it.
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 8);
  AssetBundle::DestroyKeptAssets();
  EXPECT_EQ(texture, nullptr);
}

TEST_F(AssetBundleTest, ASharedHolderKeepsItsAssetThroughAFullUnload) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  // The shared pointer is a real owner, while the Ref beside it only watches whether the object
  // still exists.
  std::shared_ptr<engine::Texture> held = bundle->LoadAssetShared<engine::Texture>("kot");
  Ref<engine::Texture> texture(held.get());
  bundle->Unload(true);
  EXPECT_NE(texture, nullptr);
  held.reset();
  // With the bundle gone, the holder was the last owner, so the texture goes as soon as the holder
  // lets go.
  EXPECT_EQ(texture, nullptr);
}

// --- damaged files ---

void WriteZip(const fs::path& file,
              const std::vector<std::pair<std::string, std::string>>& entries) {
  // Writes an archive with just the given entries. A failed ASSERT leaves only this function, and
  // the calling test runs on.
  int code = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, data] : entries) {
    // The final 0 means that libzip neither copies nor frees the data. It reads it in zip_close,
    // so the entries must live until then, which they do as the caller's argument.
    zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, 0), 0);
  }
  // The file is written only here. Before this call the entries are merely queued.
  ASSERT_EQ(zip_close(zip), 0);
}

// A well-formed index whose one asset points to an entry that the archives made from it don't
// contain. The oversized case pads this same text.
const char* kIndexWithMissingEntry =
    R"({"format": "tessaro-bundle", "version": 1, "name": "x", "assets": [
        {"name": "kot", "type": "Texture", "entry": "assets/kot.png"}]})";

struct BrokenCase {
  const char* name;
  // Receives the good bundle and the path where the broken one belongs. A case may ignore the
  // first, and the Missing case writes nothing at all.
  std::function<void(const fs::path& good, const fs::path& broken)> make;
  const char* errorFragment;
};

class AssetBundleBrokenFileTest : public AssetBundleTest,
                                  public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(AssetBundleBrokenFileTest, FailsToOpenWithAnErrorNamingTheBundle) {
  const fs::path broken = folder / "broken";
  GetParam().make(bundleFile, broken);
  std::string error;
  // The name passed in differs from the file name, so finding it in the error shows that the
  // caller's name is the one reported.
  EXPECT_EQ(AssetBundle::LoadFromFile(broken, &error, "lektor-pl"), nullptr);
  EXPECT_NE(error.find("lektor-pl"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().errorFragment), std::string::npos) << error;
  // A bundle that failed to open must not stay in the list of loaded ones.
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, AssetBundleBrokenFileTest,
    ::testing::Values(BrokenCase{"Missing", [](const fs::path&, const fs::path&) {}, "no file"},
                      BrokenCase{"NotAZip",
                                 [](const fs::path&, const fs::path& b) {
                                   test::WriteFileText(b, "<html>404</html>");
                                 },
                                 "not a readable bundle"},
                      BrokenCase{"Truncated",
                                 [](const fs::path& g, const fs::path& b) {
                                   const std::string bytes = test::ReadFileText(g);
                                   // A zip keeps its central directory at the end, so with the
                                   // last third cut off the archive can no longer be opened.
                                   test::WriteFileText(b, bytes.substr(0, bytes.size() * 2 / 3));
                                 },
                                 "not a readable bundle"},
                      BrokenCase{"ZipWithoutIndex",
                                 [](const fs::path&, const fs::path& b) {
                                   WriteZip(b, {{"assets/kot.png", "x"}});
                                 },
                                 "has no index"},
                      BrokenCase{"DamagedIndex",
                                 [](const fs::path&, const fs::path& b) {
                                   // Broken JSON here, and in the next case valid JSON with a
                                   // number as its format: both must be reported as a damaged
                                   // index.
                                   WriteZip(b, {{"index.json", "{\"format\""}});
                                 },
                                 "damaged index"},
                      BrokenCase{"IndexOfAnotherFormat",
                                 [](const fs::path&, const fs::path& b) {
                                   WriteZip(b, {{"index.json", "{\"format\": 7}"}});
                                 },
                                 "damaged index"},
                      BrokenCase{"AssetWithoutData",
                                 [](const fs::path&, const fs::path& b) {
                                   WriteZip(b, {{"index.json", kIndexWithMissingEntry}});
                                 },
                                 "has no data"},
                      // Parsed whole when the bundle opens: 5 MB of index is refused unread.
                      BrokenCase{"IndexLargerThanAnIndexMayBe",
                                 [](const fs::path&, const fs::path& b) {
                                   std::string index = kIndexWithMissingEntry;
                                   // Inserts before the closing brace, so the text remains valid
                                   // JSON and only its size can be the reason for refusal. 5 << 20
                                   // is 5,242,880 spaces, which compress to very little: the limit
                                   // has to look at the unpacked size.
                                   index.insert(
                                       index.size() - 1,
                                       ", \"padding\": \"" + std::string(5 << 20, ' ') + "\"");
                                   WriteZip(b, {{"index.json", index}});
                                 },
                                 "unreadable index (entry too large"}),
    [](const auto& info) { return std::string(info.param.name); });

// The data of one archive entry inside the bundle file (from its local header).
std::size_t EntryDataOffset(const std::string& bytes, const std::string& entry) {
  // Goes from one local header signature to the next. The same four bytes might also turn up
  // inside an entry's data, but the name compared below would then hardly match.
  for (std::size_t at = bytes.find("PK\x03\x04"); at != std::string::npos;
       at = bytes.find("PK\x03\x04", at + 4)) {
    // Zip numbers are little-endian. The casts to unsigned char keep bytes from 0x80 up from
    // turning negative and spoiling the sum.
    const auto u16 = [&](std::size_t o) {
      return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + o])) |
             static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + o + 1])) << 8;
    };
    // A local header has 30 fixed bytes with the two lengths at offsets 26 and 28, then the name,
    // the extra field and the data. For assets/kot.png, 14 characters long, and no extra field the
    // data starts 30 + 14 = 44 bytes after the signature.
    const std::size_t nameLength = u16(26), extraLength = u16(28);
    if (bytes.compare(at + 30, nameLength, entry) == 0) return at + 30 + nameLength + extraLength;
  }
  return std::string::npos;
}

TEST_F(AssetBundleTest, ADamagedPictureIsLoggedNamingTheBundleAndTheAssetAndLoadsAsNothing) {
  std::string bytes = test::ReadFileText(bundleFile);
  const std::size_t at = EntryDataOffset(bytes, "assets/kot.png");
  ASSERT_NE(at, std::string::npos);
  std::memset(bytes.data() + at, 'X', 8);  // the PNG signature
  test::WriteFileText(bundleFile, bytes);
  AssetBundle* bundle = Open();
  // The damage lies in an entry's data and the central directory is untouched, so opening succeeds
  // and the fault appears only when the asset is loaded.
  ASSERT_NE(bundle, nullptr) << "the archive itself is whole";
  EXPECT_EQ(bundle->LoadAsset<engine::Texture>("kot"), nullptr);
  // The sprite is made from the same picture, so it has to fail as well and not come back without
  // a texture.
  EXPECT_EQ(bundle->LoadAsset<engine::Sprite>("kot"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle obrazki: asset kot cannot be read"))
      << testing::PrintToString(world.Messages());
  EXPECT_NE(bundle->LoadAsset<engine::Texture>("pies"), nullptr) << "the other assets still load";
}

TEST_F(AssetBundleTest, ADamagedCompressedEntryFailsItsChecksum) {
  std::string bytes = test::ReadFileText(bundleFile);
  const std::size_t at = EntryDataOffset(bytes, "assets/lista.txt");
  ASSERT_NE(at, std::string::npos);
  // XOR with a value other than zero is certain to change the byte, whatever it was. The third
  // byte lies well inside the compressed data of the 2000 letters.
  bytes[at + 2] = static_cast<char>(bytes[at + 2] ^ 0x55);
  test::WriteFileText(bundleFile, bytes);
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  std::string error;
  // The same damage shows in two ways: LoadAssetBytes returns nothing and fills in the error,
  // LoadAsset returns null and writes to the log.
  EXPECT_FALSE(bundle->LoadAssetBytes("lista", &error).has_value());
  EXPECT_NE(error.find("obrazki"), std::string::npos) << error;
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("lista"), nullptr);
  EXPECT_TRUE(world.HasLog("asset lista cannot be read"));
}

// A picture's size is read before it is decoded: a small file declaring a huge picture
// is refused instead of taking gigabytes.
struct PictureSizeCase {
  const char* name;
  int width, height;
  // False when the picture must be refused because of its declared size.
  bool decodes;
};

// Has no bundle from a fixture, because the picture differs from case to case.
class PictureSizeTest : public ::testing::TestWithParam<PictureSizeCase> {
 protected:
  test::TestWorld world;
  TempFolder folder;
};

TEST_P(PictureSizeTest, APictureLargerThanAnyOfTheGamesIsRefusedBeforeDecoding) {
  const PictureSizeCase& c = GetParam();
  // At one bit a pixel, 12000 x 12000 black pixels pack into a few kilobytes. Decoded at four
  // bytes a pixel they would take 576,000,000 bytes.
  const std::vector<std::uint8_t> png = test::EncodeBlackPng1Bit(c.width, c.height);
  ASSERT_LT(png.size(), 64u << 10) << "the file itself is small";
  test::BundleSource source(folder.path / "src");
  // Puts the encoded bytes under a .png name unchanged. The builder accepts them even when they
  // are over the limit, so the refusal is left to loading.
  source.Text("bomba.png", std::string(png.begin(), png.end()));
  const fs::path file = folder.path / "out" / "obrazki";
  source.Build(file);
  std::string error;
  AssetBundle* bundle = AssetBundle::LoadFromFile(file, &error);
  ASSERT_NE(bundle, nullptr) << error;
  engine::Texture* texture = bundle->LoadAsset<engine::Texture>("bomba");
  if (c.decodes) {
    ASSERT_NE(texture, nullptr) << testing::PrintToString(world.Messages());
    EXPECT_EQ(texture->width(), c.width);
  } else {
    EXPECT_EQ(texture, nullptr);
    EXPECT_TRUE(world.HasLog("Bundle obrazki: asset bomba cannot be read: the picture declares " +
                             std::to_string(c.width) + " x " + std::to_string(c.height) +
                             " pixels"))
        << testing::PrintToString(world.Messages());
  }
  // This fixture has no TearDown, so the test unloads the bundle itself, before the folder with
  // its file is removed.
  bundle->Unload(true);
}

// The limit is 4096 for each side and not for the area: 4097 x 2 is only 8194 pixels and is
// refused, while 4096 x 2 passes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSizeTest,
    ::testing::Values(PictureSizeCase{"WideAtTheLimit", 4096, 2, true},
                      PictureSizeCase{"OnePixelWiderThanTheLimit", 4097, 2, false},
                      PictureSizeCase{"OnePixelTallerThanTheLimit", 2, 4097, false},
                      // The tester's picture: 17 KB declaring 12000 x 12000 pixels.
                      PictureSizeCase{"TheTestersPictureBomb", 12000, 12000, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// --- stored entries, read straight from the file ---

struct StoredLayout {
  const char* name;
  const char* comment;     // the archive's comment, after its central directory
  bool localExtra;         // an extra field in the entry's local header only
  std::size_t entryBytes;  // the stored entry's size
};

class StoredEntryTest : public AssetBundleTest,
                        public ::testing::WithParamInterface<StoredLayout> {};

// Every byte of a stored entry reads back as written, wherever the archive puts it.
TEST_P(StoredEntryTest, ReadsBackEveryByteAsWritten) {
  const StoredLayout& layout = GetParam();
  std::string data(layout.entryBytes, '\0');
  // The values run 0, 131, 11 and so on and repeat only after 251 bytes, so data read from a
  // slightly wrong offset cannot match.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) % 251);
  const std::string index =
      R"({"format": "tessaro-bundle", "version": 1, "name": "x", "assets": [
          {"name": "dane", "type": "TextAsset", "entry": "assets/dane.bin"}]})";
  const fs::path file = folder / "stored";
  int code = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  // The list holds pointers, not copies, because libzip reads the buffers in zip_close, after this
  // list is gone. The strings index and data outlive that call.
  for (const auto& [name, bytes] :
       {std::pair<std::string, const std::string*>{"index.json", &index},
        {"assets/dane.bin", &data}}) {
    zip_source_t* source = zip_source_buffer(zip, bytes->data(), bytes->size(), 0);
    const zip_int64_t at = zip_file_add(zip, name.c_str(), source, 0);
    ASSERT_GE(at, 0);
    // Without this libzip would choose the compression itself, and the entry might not be stored
    // as plain bytes.
    ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0), 0);
    if (layout.localExtra) {
      const zip_uint8_t extra[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
      // Only the local header gets the field, which moves the data 16 bytes on: 4 for its id and
      // length, 12 for its contents. A reader that took the lengths from the central directory
      // would start too early.
      ASSERT_EQ(zip_file_extra_field_set(zip, static_cast<zip_uint64_t>(at), 0x7a7a,
                                         ZIP_EXTRA_FIELD_NEW, extra, sizeof extra, ZIP_FL_LOCAL),
                0);
    }
  }
  ASSERT_EQ(zip_close(zip), 0);
  if (*layout.comment) {
    // Written by hand: libzip refuses a comment holding the end record's signature.
    std::string bytes = test::ReadFileText(file);
    // An archive without a comment ends with the comment's length as two little-endian bytes. They
    // are overwritten and the text is appended: 22 characters give the bytes 22 and 0. A search
    // for the end record from the back meets the false signature in the comment first.
    const std::size_t n = std::strlen(layout.comment);
    bytes[bytes.size() - 2] = static_cast<char>(n & 0xff);
    bytes[bytes.size() - 1] = static_cast<char>(n >> 8);
    test::WriteFileText(file, bytes + layout.comment);
  }

  std::string error;
  AssetBundle* bundle = AssetBundle::LoadFromFile(file, &error);
  ASSERT_NE(bundle, nullptr) << error;
  const auto bytes = bundle->LoadAssetBytes("dane", &error);
  ASSERT_TRUE(bytes.has_value()) << error;
  // Compared inside EXPECT_TRUE so that a failure does not print tens of thousands of bytes.
  EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == data);
}

// 70000 is more than 16 bits can hold, so a size cut to 16 bits would come out as 4464. The empty
// entry must give a value with no bytes in it, not an error.
INSTANTIATE_TEST_SUITE_P(Layouts, StoredEntryTest,
                         ::testing::Values(StoredLayout{"Plain", "", false, 70000},
                                           StoredLayout{"WithAnArchiveComment",
                                                        "PK\x05\x06 looks like an end", false,
                                                        4096},
                                           StoredLayout{"WithALocalExtraField", "", true, 4096},
                                           StoredLayout{"Empty", "", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetBundleTest, AStoredEntryWhoseHeaderIsDamagedAfterOpeningSaysSo) {
  AssetBundle* bundle = Open();
  ASSERT_NE(bundle, nullptr);
  // The file changes under the open bundle: its local headers no longer read as such.
  std::string bytes = test::ReadFileText(bundleFile);
  // Changes only the first byte of each match. The file keeps its size, and the central directory,
  // which has another signature, stays as it was.
  for (std::size_t at = bytes.find("PK\x03\x04"); at != std::string::npos;
       at = bytes.find("PK\x03\x04", at + 4))
    bytes[at] = 'X';
  {
    // Opening for both reading and writing keeps the file from being truncated or replaced, so the
    // change reaches the file the bundle has open. The braces close the stream, which flushes the
    // bytes before the bundle reads them.
    std::ofstream out(bundleFile, std::ios::binary | std::ios::in | std::ios::out);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  // kot was not loaded before, so this call has to go to the changed file.
  EXPECT_FALSE(bundle->LoadAssetBytes("kot", &error).has_value());
  EXPECT_NE(error.find("obrazki"), std::string::npos) << error;
  EXPECT_NE(error.find("damaged entry header"), std::string::npos) << error;
}
