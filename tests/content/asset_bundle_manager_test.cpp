/*
 * Drives the asset bundle manager end to end: bundles are built into a temporary folder, a content
 * server process serves that folder, and a test world runs frames until callbacks arrive. The
 * fixture does this setup for each test, and its Load helpers pass the callbacks of a Calls
 * counter to the manager. Tests then compare the record's flags, the log lines, the bundle cache
 * and the manager's maps with what the build produced. Two parameterized suites reuse the fixture,
 * one where a cached version must rescue a bad server answer and one where nothing is cached and
 * the load must fail. Work that needs no download is checked without running a frame, so a
 * callback that comes late fails there.
 */
#include "content/asset_bundle_manager.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bundle_test_support.h"
#include "platform/assets/bundle_cache.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/net/web_request.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "support/bundle_source.h"
#include "support/content_server_process.h"
#include "support/hostile_server.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using bundle_test::RunUntilReal;
using engine::BundleCache;
using engine::Hash128;

// The order matters: ExpectState uses the numeric value as an index into its table, so a new state
// needs a row at the same position.
enum class State { NewRequest, Loaded, DownloadFailed, LocalFileMissing, UnloadedAfterLoading };

// Compares the record's four flags with the row for the state. The checks are EXPECTs, so one call
// reports each flag that differs, with the record's text beside it.
void ExpectState(const AssetConfig& r, State s) {
  struct Flags {
    bool succeeded, failed, isLoaded, isLoading;
  };
  // Rows follow the order of State, columns the order of Flags. Two rows are easy to misread: a
  // missing local file leaves isLoading true, unlike a failed download, and an unloaded bundle
  // keeps succeeded true while isLoaded is false.
  static const Flags table[] = {{false, false, false, true},
                                {true, false, true, false},
                                {false, true, false, false},
                                {false, true, false, true},
                                {true, false, false, false}};
  // Nothing checks the index, so the table must have a row for each enumerator.
  const Flags& f = table[static_cast<int>(s)];
  EXPECT_EQ(r.succeeded, f.succeeded) << r.ToString();
  EXPECT_EQ(r.failed, f.failed) << r.ToString();
  EXPECT_EQ(r.isLoaded, f.isLoaded) << r.ToString();
  EXPECT_EQ(r.isLoading, f.isLoading) << r.ToString();
}

// Counts the answers to one request. The callbacks hold a pointer to this object, so it must stay
// in place and alive until the records that took them have answered.
struct Calls {
  int completed = 0;
  int failed = 0;
  // The bundle passed to the latest completion; it stays null if there was none. It is a plain
  // pointer and keeps nothing alive.
  engine::AssetBundle* last = nullptr;
  AssetConfig::OnComplete Complete() {
    return [this](engine::AssetBundle* b) {
      ++completed;
      last = b;
    };
  }
  AssetConfig::OnFailure Failure() {
    return [this] { ++failed; };
  }
  // True from the first answer of either kind, so an object that already got one would end a later
  // wait at once. Tests take a fresh Calls for each request they wait on.
  bool Ended() const { return completed + failed > 0; }
};

// Holds the whole setup: source pictures, built bundles, server, world and manager. Bundles go to
// folder/root, which is also the server's root, so a test changes what the server offers by
// editing files there.
class AssetBundleManagerTest : public ::testing::Test {
 protected:
  // The bundles are written before the server starts, and the manager is fetched last, once the
  // world has a scene.
  void SetUp() override {
    world.NewScene("loader");
    test::BundleSource obrazki(folder / "src" / "obrazki");
    // The sizes and the capital P are used later: a sprite asked for as PIES must be 2 wide, which
    // tells it from the 4 wide kot.
    obrazki.Picture("kot.png", 4, 4, {200, 0, 0, 255}).Picture("Pies.png", 2, 2, {0, 0, 200, 255});
    obrazkiBuilt = obrazki.Build(Root() / "obrazki");
    test::BundleSource sprites(folder / "src" / "sprites");
    sprites.Picture("A.png", 8, 8, {1, 1, 1, 255})
        .AtlasSidecar("A", R"({"sprites": [{"name": "A1", "rect": [0, 0, 4, 4]}]})");
    sprites.Build(Root() / "sprites");
    test::BundleSource list(folder / "src" / "AssetBundles");
    // This bundle lists the other two by name. The manifest mode reads it first, which is why its
    // totals come to 3 for two listed bundles.
    list.BundleList({"obrazki", "sprites"});
    list.Build(Root() / "AssetBundles");
    std::string error;
    // A failed start ends SetUp here, and GoogleTest then skips the test body, so no test runs
    // against a server that is not there.
    ASSERT_TRUE(server.Start({Root(), folder / "uploads"}, error)) << error;
    // The handler writes into this fixture, so TearDown must unsubscribe it before the fixture and
    // its events are destroyed.
    analyticsToken = engine::Analytics::Subscribe(
        [this](const engine::AnalyticsEvent& e) { events.push_back(e); });
    manager = AssetBundleManager::instance();
  }
  void TearDown() override { engine::Analytics::Unsubscribe(analyticsToken); }

  fs::path Root() const { return folder / "root"; }
  std::string Base() const { return server.baseUrl(); }
  // An address on a port with no listener, so a request to it fails on connecting. A new port is
  // asked for on each call.
  std::string Down() const {
    return "http://127.0.0.1:" + std::to_string(bundle_test::ClosedPort()) + "/Tessaro";
  }

  // Returns whatever the manager returned, without running a frame. That can be null, as for a
  // bundle that failed before and is not restarted.
  std::shared_ptr<AssetConfig> Load(const std::string& path, const std::string& name, Calls& calls,
                                    bool restart = false) {
    return manager->LoadAssetBundle(path, name, calls.Complete(), calls.Failure(), restart);
  }
  // Loads and waits for the record to end its attempt.
  std::shared_ptr<AssetConfig> LoadAndWait(const std::string& path, const std::string& name,
                                           Calls& calls) {
    // The callbacks may already have run when this returns; the wait below then has nothing left
    // to wait for.
    auto record = Load(path, name, calls);
    // An EXPECT because ASSERT macros need a function returning void. After a timeout the record
    // is still returned, and the caller's own checks go on.
    EXPECT_TRUE(RunUntilReal(world, [&] { return calls.Ended(); })) << "no callback came";
    return record;
  }

  // Looks for the lines as a subsequence: other messages may stand between them, but each line
  // must match a whole message and come after the previous match. With messages A, X, B the list
  // {A, B} passes and {B, A} fails.
  void ExpectLogsInOrder(const std::vector<std::string>& expected) {
    std::size_t from = 0;
    // One copy is kept for the whole search, so the iterators and the index refer to the same list
    // throughout.
    const std::vector<std::string> messages = world.Messages();
    for (const std::string& line : expected) {
      auto it =
          std::find(messages.begin() + static_cast<std::ptrdiff_t>(from), messages.end(), line);
      // The ASSERT leaves only this helper; the calling test continues with its next line.
      ASSERT_NE(it, messages.end()) << "missing, or out of order: " << line
                                    << "\nall: " << ::testing::PrintToString(messages);
      // The search resumes one past the match, so a line listed twice needs two messages. A match
      // at index 4 makes the next search start at 5.
      from = static_cast<std::size_t>(it - messages.begin()) + 1;
    }
  }

  // Declared first so they outlive the world (whose frames talk to the server).
  TempFolder folder;
  test::ContentServerProcess server;
  test::TestWorld world;
  // The CRC and hash of the bundle as built, the expected values for the manifest, the logs and
  // the cache.
  engine::AssetBundleBuilder::Result obrazkiBuilt;
  AssetBundleManager* manager = nullptr;
  std::uint64_t analyticsToken = 0;
  std::vector<engine::AnalyticsEvent> events;
};

// --- the manager itself ---

TEST_F(AssetBundleManagerTest, MakesItsOwnNodeThatSurvivesSceneLoads) {
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->node()->name, "AssetBundleManager");
  // Being in this scene is what lets the node outlive the scene load below.
  EXPECT_EQ(manager->node()->scene(), &world.engine().dontDestroyOnLoadScene());
  // The scene's build function adds nothing and reports success, so the load itself is the one
  // thing that could disturb the manager.
  world.engine().RegisterScene(1, "game", [](engine::Scene&, std::string&) { return true; });
  world.engine().LoadScene(1);
  world.RunFrames(2);
  EXPECT_EQ(AssetBundleManager::instance(), manager);
}

// A slash already at the end of the base is not doubled, and an empty base gives the bare name
// with no slash in front.
TEST_F(AssetBundleManagerTest, JoinsBaseAndNameWithOneSlash) {
  EXPECT_EQ(AssetBundleManager::Combine("https://h/Tessaro", "obrazki"),
            "https://h/Tessaro/obrazki");
  EXPECT_EQ(AssetBundleManager::Combine("https://h/Tessaro/", "obrazki"),
            "https://h/Tessaro/obrazki");
  EXPECT_EQ(AssetBundleManager::Combine("", "obrazki"), "obrazki");
}

// -1 marks that no manifest run has begun, which sets it apart from a run with nothing done yet.
// After a full run the value is 1.
TEST_F(AssetBundleManagerTest, ProgressIsMinusOneBeforeTheManifestModeIsUsed) {
  EXPECT_EQ(manager->Progress(), -1);
  EXPECT_FALSE(manager->IsDone());
}

// --- downloads ---

TEST_F(AssetBundleManagerTest, DownloadsTheVersionTheManifestNamesAndCachesIt) {
  Calls calls;
  auto record = LoadAndWait(Base(), "obrazki", calls);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(calls.completed, 1);
  EXPECT_EQ(calls.failed, 0);
  ExpectState(*record, State::Loaded);
  // Both values reach the record through the manifest, so they must equal those of the build.
  EXPECT_EQ(record->crc, obrazkiBuilt.crc);
  EXPECT_EQ(record->hash, obrazkiBuilt.hash);
  ASSERT_NE(calls.last, nullptr);
  EXPECT_EQ(calls.last, record->bundle.get());
  // The hash is logged before the cache answer because the cache is looked up by hash.
  ExpectLogsInOrder(
      {"Downloading bundle obrazki", "Bundle obrazki CRC: " + std::to_string(obrazkiBuilt.crc),
       "Bundle obrazki Hash: " + obrazkiBuilt.hash.ToString(), "obrazki is cached : False",
       "Bundle obrazki downloaded", "Bundle obrazki loaded"});
  EXPECT_EQ(BundleCache::GetCachedVersions("obrazki"), std::vector<Hash128>{obrazkiBuilt.hash});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "Download");
  // The event carries the base address the caller gave, not the full address of the bundle.
  EXPECT_EQ(
      events[0].parameters,
      (engine::AnalyticsParameters{{"Asset Bundle", std::string("obrazki")}, {"Apath", Base()}}));
  EXPECT_EQ(manager->GetBundleActivity(), (std::map<std::string, bool>{{"obrazki", true}}));
}

// The first load has finished, so the manager can answer from the record it holds. No frame runs
// between the second request and the check, which proves that the callback came from inside the
// call.
TEST_F(AssetBundleManagerTest, ASecondRequestForALoadedBundleIsAnsweredAtOnceWithTheSameRecord) {
  Calls first;
  auto record = LoadAndWait(Base(), "obrazki", first);
  Calls second;
  auto again = Load(Base(), "obrazki", second);
  EXPECT_EQ(again, record);
  EXPECT_EQ(second.completed, 1) << "without waiting for a frame";
  EXPECT_EQ(second.last, record->bundle.get());
  EXPECT_TRUE(world.HasLog("Bundle obrazki Already Loaded"));
}

// Without a success callback the request is dropped, even with restart set: it returns null, logs
// nothing and leaves the running record in the map.
TEST_F(AssetBundleManagerTest, ARequestForAKnownBundleWithoutASuccessCallbackChangesNothing) {
  Calls calls;
  auto record = Load(Base(), "obrazki", calls);
  world.ClearLogs();
  int failures = 0;
  EXPECT_EQ(manager->LoadAssetBundle(
                Base(), "obrazki", nullptr, [&] { ++failures; }, true),
            nullptr);
  EXPECT_TRUE(world.logs().empty());
  EXPECT_EQ(manager->m_configs.at("obrazki"), record);
  // The first load is run to its end so that a failure callback wrongly attached to the record
  // would have had its chance to fire.
  ASSERT_TRUE(RunUntilReal(world, [&] { return calls.Ended(); }));
  EXPECT_EQ(failures, 0);
}

// The second request adds its callbacks to the old record and also starts a new record that takes
// the old one's place in the map. The first caller is therefore answered once and the second
// twice.
TEST_F(AssetBundleManagerTest, ARequestWhileStillLoadingStartsItsOwnAttemptAndBothAnswerIt) {
  Calls first;
  auto oldRecord = Load(Base(), "obrazki", first);
  Calls second;
  auto newRecord = Load(Base(), "obrazki", second);
  EXPECT_TRUE(world.HasLog("Bundle obrazki Still Loading"));
  ASSERT_NE(newRecord, nullptr);
  EXPECT_NE(newRecord, oldRecord);
  EXPECT_EQ(manager->m_configs.at("obrazki"), newRecord);
  // Waits on both records and not on a Calls counter, since second has an answer as soon as either
  // record finishes.
  ASSERT_TRUE(RunUntilReal(world, [&] { return oldRecord->isLoaded && newRecord->isLoaded; }));
  EXPECT_EQ(first.completed, 1);
  EXPECT_EQ(second.completed, 2) << "once from each record";
  // The manager owns both bundles, also the one of the record it replaced.
  EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
  // Destroying the node must release the replaced record's bundle as well, though the map no
  // longer leads to it.
  engine::DestroyImmediate(manager->node());
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

// An unloaded record is neither loaded nor failed, so a new request takes the same path as one
// still in progress: a fresh record replaces it and reads the cached file.
TEST_F(AssetBundleManagerTest, AnUnloadedBundleComesBackFromTheCacheThroughTheStillLoadingPath) {
  Calls calls;
  auto record = LoadAndWait(Base(), "obrazki", calls);
  manager->UnloadAssetBundle("obrazki", false);
  ExpectState(*record, State::UnloadedAfterLoading);
  // Without this, lines from the first load, such as 'Bundle obrazki loaded', could satisfy the
  // order check below.
  world.ClearLogs();
  Calls back;
  auto fresh = Load(Base(), "obrazki", back);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, record);
  ASSERT_TRUE(RunUntilReal(world, [&] { return back.Ended(); }));
  // The unloaded record took the callbacks too, but its attempt is over: only the fresh
  // record answers.
  EXPECT_EQ(back.completed, 1);
  ExpectState(*fresh, State::Loaded);
  ExpectLogsInOrder(
      {"Bundle obrazki Still Loading", "obrazki is cached : True", "Bundle obrazki loaded"});
  EXPECT_NE(manager->GetAsset<engine::Texture>("obrazki", "kot"), nullptr);
}

// With no manifest there is no hash, and with an empty cache no earlier version to use. The bundle
// is still requested and loads, but is not stored, because cached versions are kept by hash.
TEST_F(AssetBundleManagerTest, AMissingManifestStillRequestsTheBundleWithoutCachingIt) {
  fs::remove(Root() / "obrazki.manifest");
  Calls calls;
  auto record = LoadAndWait(Base(), "obrazki", calls);
  EXPECT_EQ(calls.completed, 1);
  ExpectState(*record, State::Loaded);
  EXPECT_TRUE(world.HasLog("Failed to download manifest file for obrazki from URL '" + Base() +
                           "/obrazki.manifest' :\n\tHTTP/1.1 404 Not Found"));
  EXPECT_TRUE(world.HasLog("obrazki did not have a hash key and no previous versions found"));
  EXPECT_TRUE(BundleCache::GetCachedVersions("obrazki").empty());
}

// The same missing manifest as above, but an earlier load has left a version in the cache, and its
// hash stands in for the one the manifest would have given.
TEST_F(AssetBundleManagerTest, AMissingManifestUsesTheMostRecentCachedVersion) {
  Calls first;
  LoadAndWait(Base(), "obrazki", first);
  manager->UnloadAssetBundle("obrazki", true);
  // The server loses both files: only the cache can answer now.
  fs::remove(Root() / "obrazki.manifest");
  fs::remove(Root() / "obrazki");
  Calls again;
  auto record = LoadAndWait(Base(), "obrazki", again);
  EXPECT_EQ(again.completed, 1);
  ExpectState(*record, State::Loaded);
  EXPECT_TRUE(
      world.HasLog("obrazki did not have a hash key, attempting to use most recent version " +
                   obrazkiBuilt.hash.ToString()));
}

// What the cache holds is the offline fallback: a manifest that cannot be read, or a new
// version that cannot be had, never costs it. Each case caches the good version from the
// real server, then asks a hostile server for the bundle, whose manifest and bundle
// answers the case chooses; the bundle comes from the cache and the cache keeps it.
struct FallbackCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // characters that GoogleTest allows there.
  const char* name;
  // Receives the real build result, so a case can send a manifest that is right except in one
  // place.
  std::function<test::HostileServer::Rule(const engine::AssetBundleBuilder::Result& built)>
      manifest;
  // Receives the hostile server's own address, which the redirect case needs to form its target.
  std::function<test::HostileServer::Rule(const std::string& base)> bundle;
  std::vector<std::string> logs;  // fragments of what the game says
};

// Takes the full setup of the base fixture, so each case starts with its own real server and
// bundles.
class AssetBundleManagerFallbackTest : public AssetBundleManagerTest,
                                       public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(AssetBundleManagerFallbackTest, TheCachedVersionAnswersAndStaysCached) {
  const FallbackCase& c = GetParam();
  Calls first;
  LoadAndWait(Base(), "obrazki", first);
  // Stops here if the good version did not load, since the rest depends on it being in the cache.
  ASSERT_EQ(first.completed, 1);
  // A bundle that is still loaded would be answered at once, and the hostile server would never be
  // asked.
  manager->UnloadAssetBundle("obrazki", true);
  ASSERT_EQ(BundleCache::GetCachedVersions("obrazki"), std::vector<Hash128>{obrazkiBuilt.hash});

  test::HostileServer hostile;
  std::string error;
  ASSERT_TRUE(hostile.Start(Root(), error)) << error;
  // Both rules are in place before the request. The paths begin with /Tessaro, which must agree
  // with the address that baseUrl gives.
  hostile.SetRule("/Tessaro/obrazki.manifest", c.manifest(obrazkiBuilt));
  hostile.SetRule("/Tessaro/obrazki", c.bundle(hostile.baseUrl()));
  // The fragments checked at the end must come from the hostile round, not from the good load
  // before it.
  world.ClearLogs();
  Calls calls;
  auto record = LoadAndWait(hostile.baseUrl(), "obrazki", calls);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(calls.completed, 1) << ::testing::PrintToString(world.Messages());
  ExpectState(*record, State::Loaded);
  EXPECT_NE(manager->GetAsset<engine::Texture>("obrazki", "kot"), nullptr);
  // The list must match exactly, so this also fails if the announced but unusable version was
  // stored beside the good one.
  EXPECT_EQ(BundleCache::GetCachedVersions("obrazki"), std::vector<Hash128>{obrazkiBuilt.hash})
      << "the offline fallback is kept";
  for (const std::string& fragment : c.logs)
    EXPECT_TRUE(world.HasLog(fragment))
        << fragment << "\nall: " << ::testing::PrintToString(world.Messages());
}

using Hostile = test::HostileServer;
// Announces a version other than the one built. Flipping the lowest bit changes any CRC, for
// example 10 to 11 or 11 to 10, so serving the real bundle under this manifest ends in a CRC
// mismatch.
std::string NewVersionManifest(const engine::AssetBundleBuilder::Result& built) {
  return bundle_test::ManifestText(built.crc ^ 1,
                                   Hash128::Parse("0123456789abcdef0123456789abcdef"));
}

// The cases form two groups. Where the manifest gives no usable hash, the most recent cached
// version is taken; where it names a new version, the download is tried first and the cached one
// used after it fails. No bundle rule delivers a usable bundle, so a completed load must have come
// from the cache.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, AssetBundleManagerFallbackTest,
    ::testing::Values(
        // The tester's half-written upload: a 200 answer that ends before the hash line.
        FallbackCase{"ShortManifest",
                     [](const auto& b) {
                       // The CRC is the right one and only the hash line is absent, so the missing
                       // hash alone decides the outcome.
                       return Hostile::Text(
                           "ManifestFileVersion: 0\nCRC: " + std::to_string(b.crc) + "\n");
                     },
                     [](auto&) { return Hostile::Status(404); },
                     {"Failed to download manifest file for obrazki", "the manifest has no hash",
                      "attempting to use most recent version"}},
        FallbackCase{"EmptyManifest",
                     [](auto&) { return Hostile::Text(""); },
                     [](auto&) { return Hostile::Status(404); },
                     {"the manifest has no hash"}},
        FallbackCase{"ManifestWithAGarbledHash",
                     [](const auto& b) {
                       std::string text = bundle_test::ManifestText(b.crc, b.hash);
                       // 'Hash: ' is 6 characters long, so the replacement starts at the first
                       // digit. Four hex digits become four letters outside the hex range, and the
                       // text keeps its length.
                       text.replace(text.find("Hash: ") + 6, 4, "zzzz");
                       return Hostile::Text(text);
                     },
                     [](auto&) { return Hostile::Status(404); },
                     {"the manifest has no hash"}},
        // A byte a second: the manifest's few seconds run out and the cache answers.
        FallbackCase{"TricklingManifest",
                     [](auto&) { return Hostile::Trickle(1); },
                     [](auto&) { return Hostile::Trickle(1); },
                     {"Failed to download manifest file for obrazki", "timed out"}},
        FallbackCase{"HugeManifest",
                     [](auto&) { return Hostile::Endless(1536ull << 20); },
                     [](auto&) { return Hostile::Status(404); },
                     {"larger than the 1048576 bytes"}},
        // A new version is announced and cannot be had: the older one plays on.
        FallbackCase{"NewVersionMissing",
                     [](const auto& b) { return Hostile::Text(NewVersionManifest(b)); },
                     [](auto&) { return Hostile::Status(404); },
                     {"Failed to download bundle obrazki", "404 Not Found",
                      "Bundle obrazki: using the cached version"}},
        FallbackCase{"NewVersionWithTheWrongCrc",
                     [](const auto& b) { return Hostile::Text(NewVersionManifest(b)); },
                     [](auto&) { return Hostile::Serve(); },
                     {"CRC Mismatch", "Bundle obrazki: using the cached version"}},
        FallbackCase{"NewVersionRedirectedToAnotherHost",
                     [](const auto& b) { return Hostile::Text(NewVersionManifest(b)); },
                     [](const std::string& base) {
                       std::string other = base;
                       // Both names are 9 characters long and the port stays as it was. The two
                       // usually reach the same machine, so the case shows that the host is
                       // compared by name.
                       other.replace(other.find("127.0.0.1"), 9, "localhost");
                       return Hostile::Redirect(other + "/obrazki");
                     },
                     {"another host", "Bundle obrazki: using the cached version"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The cached copy is damaged inside (a picture's bytes; the archive still opens): the
// copy is dropped when it is opened and the bundle fetched again, whole.
TEST_F(AssetBundleManagerTest, ADamagedCachedBundleIsFetchedAgainWhole) {
  Calls first;
  // Fills the cache; the unload that follows makes the second request open the cached file again.
  LoadAndWait(Base(), "obrazki", first);
  manager->UnloadAssetBundle("obrazki", true);
  const fs::path cached = BundleCache::CachedFile("obrazki", obrazkiBuilt.hash);
  std::string bytes = test::ReadFileText(cached);
  // IDAT is the PNG chunk type that precedes the compressed pixels. Finding it in the file shows
  // that the picture is stored in the bundle as plain PNG bytes.
  const std::size_t at = bytes.find("IDAT");
  ASSERT_NE(at, std::string::npos);
  // The name takes 4 bytes, so offset 6 is the third byte of the pixel data. XOR with a non-zero
  // value changes the byte whatever it was, and the file keeps its size.
  bytes[at + 6] = static_cast<char>(bytes[at + 6] ^ 0x5A);
  test::WriteFileText(cached, bytes);

  Calls again;
  auto record = LoadAndWait(Base(), "obrazki", again);
  EXPECT_EQ(again.completed, 1);
  EXPECT_TRUE(world.HasLog("is damaged")) << ::testing::PrintToString(world.Messages());
  // Equal bytes show that the damaged copy was replaced in the cache, not merely passed over for
  // this load.
  EXPECT_EQ(test::ReadFileText(cached), test::ReadFileText(Root() / "obrazki"));
  EXPECT_NE(manager->GetAsset<engine::Texture>("obrazki", "kot"), nullptr);
  EXPECT_NE(manager->GetAsset<engine::Texture>("obrazki", "Pies"), nullptr);
  EXPECT_FALSE(world.HasLog("cannot be read"));
}

// Three older versions are put in the cache by hand before a real download adds a fourth. One
// removal per download leaves three.
TEST_F(AssetBundleManagerTest, AfterADownloadOnlyTheFirstOfTheCachedVersionsIsRemoved) {
  const std::vector<Hash128> older = {Hash128::Parse("000000000000000000000000000000a1"),
                                      Hash128::Parse("000000000000000000000000000000a2"),
                                      Hash128::Parse("000000000000000000000000000000a3")};
  for (const Hash128& v : older) {
    const fs::path temp = BundleCache::NewTemporaryFile("obrazki");
    // The content is no bundle, which does not matter here: these versions are listed and removed
    // but not opened.
    test::WriteFileText(temp, "older bundle");
    std::string error;
    ASSERT_TRUE(BundleCache::Store("obrazki", v, temp, error)) << error;
  }
  Calls calls;
  LoadAndWait(Base(), "obrazki", calls);
  EXPECT_EQ(calls.completed, 1);
  // The first stored version is gone, the other two keep their order and the download stands last.
  EXPECT_EQ(BundleCache::GetCachedVersions("obrazki"),
            (std::vector<Hash128>{older[1], older[2], obrazkiBuilt.hash}));
}

// --- failures ---

// What a failure case may damage.
struct Site {
  fs::path root;
  std::string base;
  // The address with no listener, for a case that needs no server at all.
  std::string down;
  // Lets a case write a manifest that differs from the true one in just the value it tests.
  engine::AssetBundleBuilder::Result built;
};

// Each case starts with an empty cache, which is what separates these from the fallback cases:
// with no older version to use, the same kind of trouble must end in a failure.
struct FailureCase {
  const char* name;
  // Damages what the server holds (or points at no server); returns the base address.
  std::function<std::string(const Site&)> arrange;
  std::vector<std::string> logs;  // fragments of the error lines
};

class AssetBundleManagerFailureTest : public AssetBundleManagerTest,
                                      public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AssetBundleManagerFailureTest, FailsTheRecordCallsTheFailureCallbacksAndCachesNothing) {
  // Runs after SetUp, so the damage is done to files that the running server already offers, and
  // before the first request reads them.
  const std::string base = GetParam().arrange(Site{Root(), Base(), Down(), obrazkiBuilt});
  Calls calls;
  auto record = LoadAndWait(base, "obrazki", calls);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(calls.completed, 0);
  // Exactly one, although some cases log an error for the manifest and another for the bundle.
  EXPECT_EQ(calls.failed, 1);
  ExpectState(*record, State::DownloadFailed);
  for (const std::string& fragment : GetParam().logs)
    EXPECT_TRUE(world.HasLog(fragment))
        << fragment << "\nall: " << ::testing::PrintToString(world.Messages());
  EXPECT_TRUE(BundleCache::GetCachedVersions("obrazki").empty());
  EXPECT_EQ(manager->GetBundle("obrazki"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle obrazki Failed to load"));
  // The lists are emptied once they have been called, so a later attempt on this record cannot
  // answer the same caller again.
  EXPECT_TRUE(record->onComplete.empty() && record->onFailure.empty()) << "callbacks fire once";
}

// Each case breaks a different step: connecting, the CRC check, opening the file, and finding it
// on the server. The fragments name the step, so a case that fails for another reason is noticed.
INSTANTIATE_TEST_SUITE_P(
    Failures, AssetBundleManagerFailureTest,
    ::testing::Values(FailureCase{"ServerDown",
                                  [](const Site& t) { return t.down; },
                                  {"Failed to download manifest file for obrazki",
                                   "Failed to download bundle obrazki", "Couldn't connect"}},
                      FailureCase{"CrcMismatch",
                                  [](const Site& t) {
                                    // The hash stays right and only the CRC is off by one, so the
                                    // bundle arrives whole and fails at the CRC check.
                                    test::WriteFileText(
                                        t.root / "obrazki.manifest",
                                        bundle_test::ManifestText(t.built.crc + 1, t.built.hash));
                                    return t.base;
                                  },
                                  {"Failed to download bundle obrazki from URL", "CRC Mismatch"}},
                      FailureCase{"TruncatedBundle",
                                  [](const Site& t) {
                                    const std::string bytes =
                                        test::ReadFileText(t.root / "obrazki");
                                    const std::string cut = bytes.substr(0, bytes.size() / 2);
                                    test::WriteFileText(t.root / "obrazki", cut);
                                    // The manifest gets the hash of the shortened file and a CRC
                                    // of 0. The case expects the unreadable-file message and not a
                                    // CRC mismatch, so the load must get as far as opening the
                                    // archive.
                                    test::WriteFileText(
                                        t.root / "obrazki.manifest",
                                        bundle_test::ManifestText(
                                            0, Hash128::Compute(cut.data(), cut.size())));
                                    return t.base;
                                  },
                                  {"Failed to download bundle obrazki",
                                   "bundle 'obrazki' is not a readable bundle file"}},
                      FailureCase{"MissingBundle",
                                  [](const Site& t) {
                                    fs::remove(t.root / "obrazki");
                                    return t.base;
                                  },
                                  {"Failed to download bundle obrazki", "404 Not Found"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed record stays in the map and answers later requests with an immediate failure and a null
// result, even if the new address would work. Passing restart is what starts a new attempt.
TEST_F(AssetBundleManagerTest, AFailedBundleIsNotRestartedUnlessAsked) {
  Calls failed;
  LoadAndWait(Down(), "obrazki", failed);
  ASSERT_EQ(failed.failed, 1);
  Calls again;
  // Uses the working server on purpose: the failure comes from the remembered record and not from
  // the network.
  EXPECT_EQ(Load(Base(), "obrazki", again), nullptr);
  EXPECT_EQ(again.failed, 1) << "at once";
  EXPECT_TRUE(world.HasLog("Bundle obrazki Already Failed"));
  Calls restarted;
  auto record = Load(Base(), "obrazki", restarted, true);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(RunUntilReal(world, [&] { return restarted.Ended(); }));
  EXPECT_EQ(restarted.completed, 1);
  ExpectState(*record, State::Loaded);
}

TEST_F(AssetBundleManagerTest, AServerStoppedMidDownloadFailsWithNoPartOfTheBundleCached) {
  // Larger than the sockets hold, so the server is still sending when it dies.
  fs::resize_file(Root() / "obrazki", 48u << 20);
  // The manifest must fit the enlarged file, whose CRC and hash no longer match the build, so it
  // carries 0 and a hash made up for this test.
  test::WriteFileText(
      Root() / "obrazki.manifest",
      bundle_test::ManifestText(0, Hash128::Parse("000000000000000000000000000000bb")));
  Calls calls;
  auto record = Load(Base(), "obrazki", calls);
  // Progress above 0 shows that part of the bundle has arrived, so the kill falls inside the
  // download and not before it.
  ASSERT_TRUE(RunUntilReal(world, [&] { return record->progress > 0; }));
  server.Kill();
  ASSERT_TRUE(RunUntilReal(world, [&] { return calls.Ended(); }));
  EXPECT_EQ(calls.failed, 1);
  ExpectState(*record, State::DownloadFailed);
  // Progress must not jump to 1 when an attempt ends in failure.
  EXPECT_LT(record->progress, 1);
  EXPECT_TRUE(world.HasLog("Failed to download bundle obrazki"));
  EXPECT_TRUE(BundleCache::GetCachedVersions("obrazki").empty());
  std::error_code ec;
  // With an error code argument is_empty returns false on an error, so the check also needs the
  // folder to exist.
  EXPECT_TRUE(fs::is_empty(BundleCache::Root() / ".tmp", ec)) << "no half download stays";
}

// --- local bundles ---

TEST_F(AssetBundleManagerTest, ABundleInALocalFolderIsLoadedWithoutTheServer) {
  // The base is a folder path and not a web address. No frame runs before the checks, so the whole
  // load must happen inside the call.
  Calls calls;
  auto record = Load(Root().string(), "obrazki", calls);
  EXPECT_EQ(calls.completed, 1) << "at once";
  ExpectState(*record, State::Loaded);
  ExpectLogsInOrder({"Bundle obrazki is local", "local path = " + (Root() / "obrazki").string(),
                     "Bundle obrazki loaded"});
  EXPECT_TRUE(events.empty()) << "nothing was downloaded";
}

TEST_F(AssetBundleManagerTest, ALocalFileThatIsNoBundleFailsLikeAMissingOne) {
  test::WriteFileText(folder / "local" / "obrazki", "not a bundle");
  Calls calls;
  // A local failure is also reported inside the call, so there is no wait before the check.
  auto record = Load((folder / "local").string(), "obrazki", calls);
  EXPECT_EQ(calls.failed, 1);
  ExpectState(*record, State::LocalFileMissing);
  EXPECT_TRUE(world.HasLog("Bundle obrazki was not local or failed to download"));
}

// --- bundles and assets by name ---

TEST_F(AssetBundleManagerTest, GetBundleTellsWhyItHasNoBundle) {
  // The same null result has three causes here: never requested, still loading and unloaded. Only
  // the log line tells them apart, so the test walks one bundle through each.
  EXPECT_EQ(manager->GetBundle("obrazki"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle obrazki not loading"));
  Calls calls;
  Load(Base(), "obrazki", calls);
  // No frame has run since the request, so the load cannot have finished yet.
  EXPECT_EQ(manager->GetBundle("obrazki"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle obrazki is still loading"));
  ASSERT_TRUE(RunUntilReal(world, [&] { return calls.Ended(); }));
  EXPECT_NE(manager->GetBundle("obrazki"), nullptr);
  manager->UnloadAssetBundle("obrazki", true);
  EXPECT_EQ(manager->GetBundle("obrazki"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle obrazki has been unloaded"));
}

TEST_F(AssetBundleManagerTest, HandsOutAssetsByNameIgnoringCase) {
  Calls calls;
  LoadAndWait(Base(), "obrazki", calls);
  // The file is Pies.png and the request says PIES; the width of 2 confirms that the right picture
  // came back.
  auto* sprite = manager->GetAsset<engine::Sprite>("obrazki", "PIES");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect().width, 2);
  engine::AssetBundle* bundle = manager->GetBundle("obrazki");
  // Asking through the bundle pointer or through its name must give the same object, not two
  // copies.
  EXPECT_EQ(manager->GetAsset<engine::Texture>(bundle, "Kot"),
            manager->GetAsset<engine::Texture>("obrazki", "kot"));
  EXPECT_EQ(manager->GetAsset<engine::Texture>(bundle, "krowa"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle obrazki does not contain asset krowa"));
  EXPECT_EQ(manager->GetAsset<engine::Texture>(nullptr, "kot"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle is null"));
  // This bundle exists on the server but was not requested. Asking for an asset does not start a
  // download; it gives null and a message with the bundle's name.
  EXPECT_EQ(manager->GetAsset<engine::Texture>("sprites", "A"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle is null: sprites"));
  auto shared = manager->GetAssetShared<engine::Texture>("obrazki", "kot");
  // The shared pointer leads to the same object as the plain one.
  EXPECT_EQ(shared.get(), manager->GetAsset<engine::Texture>("obrazki", "kot"));
}

TEST_F(AssetBundleManagerTest, UnloadingWithItsObjectsDestroysWhatWasTakenFromIt) {
  Calls calls;
  auto record = LoadAndWait(Base(), "obrazki", calls);
  // A Ref compares equal to null once its object is destroyed, so the check after the unload is
  // sound where a plain pointer would dangle.
  engine::Ref<engine::Texture> texture(manager->GetAsset<engine::Texture>("obrazki", "kot"));
  ASSERT_NE(texture, nullptr);
  manager->UnloadAssetBundle("obrazki", true);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(record->bundle, nullptr);
  ExpectState(*record, State::UnloadedAfterLoading);
  // Unloading keeps the record in the map and turns its activity to false; the name does not
  // disappear.
  EXPECT_EQ(manager->GetBundleActivity(), (std::map<std::string, bool>{{"obrazki", false}}));
}

// --- reloading ---

TEST_F(AssetBundleManagerTest, ReloadingAnswersByTheRecordsState) {
  // A name with no record cannot be reloaded, so the failure callback comes at once.
  Calls unknown;
  manager->ReloadAssetBundle("obrazki", unknown.Complete(), unknown.Failure());
  EXPECT_EQ(unknown.failed, 1);

  Calls first;
  auto record = LoadAndWait(Base(), "obrazki", first);
  Calls loaded;
  // The bundle is loaded already, so a reload only answers and does not fetch it again.
  manager->ReloadAssetBundle("obrazki", loaded.Complete(), loaded.Failure());
  EXPECT_EQ(loaded.completed, 1) << "at once";

  manager->UnloadAssetBundle("obrazki", true);
  world.ClearLogs();
  Calls reload;
  manager->ReloadAssetBundle("obrazki", reload.Complete(), reload.Failure());
  // Checked before any frame runs: the flags are reset inside the call. Unlike LoadAssetBundle on
  // an unloaded bundle, a reload works on the existing record, so pointers to it stay current.
  EXPECT_FALSE(record->succeeded) << "a reload starts afresh";
  EXPECT_EQ(manager->m_configs.at("obrazki"), record) << "the same record";
  ASSERT_TRUE(RunUntilReal(world, [&] { return reload.Ended(); }));
  EXPECT_EQ(reload.completed, 1);
  ExpectState(*record, State::Loaded);
  // The first line is logged even when the bundle then comes from the cache.
  ExpectLogsInOrder(
      {"Downloading bundle obrazki", "obrazki is cached : True", "Bundle obrazki loaded"});
}

// --- the manifest mode ---

TEST_F(AssetBundleManagerTest, TheManifestModeLoadsEveryListedBundle) {
  manager->DownloadAllWithManifest(Base(), "");
  ASSERT_TRUE(RunUntilReal(world, [&] { return manager->IsDone(); }));
  // One for the AssetBundles list itself and one for each of the two bundles it names.
  EXPECT_EQ(manager->m_done, 3);
  EXPECT_EQ(manager->m_total, 3);
  EXPECT_FLOAT_EQ(manager->Progress(), 1);
  EXPECT_TRUE(world.HasLog("bundles : 'obrazki' 'sprites'"));
  EXPECT_NE(manager->GetBundle("sprites"), nullptr);
  EXPECT_NE(manager->GetBundle("obrazki"), nullptr);
}

TEST_F(AssetBundleManagerTest, TheManifestModeFallsBackToTheReadOnlyDataFolder) {
  // The path is shared by the whole process, so it is saved here and put back for the tests that
  // follow.
  const fs::path saved = AssetBundleManager::StreamingAssetsPath();
  AssetBundleManager::SetStreamingAssetsPath(folder.path);
  // The first address cannot connect, so the second argument, a subfolder of the path set above,
  // must supply the files: folder/root holds the built bundles.
  manager->DownloadAllWithManifest(Down(), "root");
  // The result is kept in a variable so that the path is restored before the ASSERT, which would
  // otherwise leave the test with the changed path in force.
  const bool done = RunUntilReal(world, [&] { return manager->IsDone(); });
  AssetBundleManager::SetStreamingAssetsPath(saved);
  ASSERT_TRUE(done);
  EXPECT_EQ(manager->m_done, 3);
  EXPECT_NE(manager->GetBundle("sprites"), nullptr);
  EXPECT_TRUE(world.HasLog("Bundle AssetBundles is local"));
}

// With nowhere to look, the run ends inside the call. The failure counts as one step done, so
// IsDone becomes true and a caller waiting on it is not stuck, and no record is made.
TEST_F(AssetBundleManagerTest, TheManifestModeWithNoAddressCountsItsOneFailure) {
  manager->DownloadAllWithManifest("", "");
  EXPECT_TRUE(manager->IsDone());
  EXPECT_EQ(manager->m_done, 1);
  EXPECT_TRUE(manager->m_configs.empty());
}

// --- the content server's addresses ---

TEST_F(AssetBundleManagerTest, TheServerAddressesComeFromTheSettingsFile) {
  // The host is static state of the manager, so it is saved and restored at the end. The checks in
  // between are EXPECTs, which do not leave the test early.
  const std::string savedHost = AssetBundleManager::ServerHost();
  test::WriteFileText(
      folder / "settings.json",
      R"({"contentServerHost": "https://content.example:9443/", "contentServerCaFile": "ca.pem"})");
  std::string error;
  EXPECT_TRUE(AssetBundleManager::LoadServerSettings(folder / "settings.json", &error)) << error;
  // The slash that ends the host in the file is not doubled in the address.
  EXPECT_EQ(AssetBundleManager::MyServerAndroid(), "https://content.example:9443/Tessaro");
  EXPECT_EQ(AssetBundleManager::MyServerIOS(), "https://content.example:9443/Tessaro/IOS");
  // A relative certificate path is resolved against the folder of the settings file, not the
  // working directory.
  EXPECT_EQ(engine::WebRequest::ExtraCaFile(), folder / "ca.pem");
  test::WriteFileText(folder / "bad.json", R"({"contentServerHost": "ftp://x"})");
  EXPECT_FALSE(AssetBundleManager::LoadServerSettings(folder / "bad.json", &error));
  // The rejected file must leave the earlier host in force.
  EXPECT_EQ(AssetBundleManager::MyServerAndroid(), "https://content.example:9443/Tessaro");
  AssetBundleManager::SetServerHost(savedHost);
  engine::WebRequest::SetExtraCaFile({});
}

}  // namespace
