/*
 * Exercises an on-disk store of bundle files keyed by name and 128-bit version. A file enters in
 * two steps: the caller gets a temporary path and writes to it, then Store moves the data under
 * its name and version. Listing, lookup and clearing work from what lies in the folder, so some
 * tests plant files there by hand to imitate crashes. Asking for a temporary path also has a side
 * effect, the removal of files left by ended processes.
 */
#include "platform/assets/bundle_cache.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bundle_source.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::BundleCache;
using engine::Hash128;

const Hash128 kV1 = Hash128::Parse("00000000000000000000000000000001");
const Hash128 kV2 = Hash128::Parse("ffffffffffffffff0000000000000002");
const Hash128 kV3 = Hash128::Parse("80000000000000000000000000000003");

class BundleCacheTest : public ::testing::Test {
 protected:
  // Stores a small file as a version of `name`, the way a finished download does.
  void Cache(const std::string& name, const Hash128& version, const std::string& data = "bundle") {
    const fs::path temp = BundleCache::NewTemporaryFile(name);
    test::WriteFileText(temp, data);
    std::string error;
    // A failed ASSERT leaves just this helper, not the test that called it, so the test goes on
    // and its later expectations fail as well.
    ASSERT_TRUE(BundleCache::Store(name, version, temp, error)) << error;
    // Store takes the file over: once it succeeds, nothing remains at the temporary path.
    EXPECT_FALSE(fs::exists(temp));
  }

  // gtest makes a new fixture object for each test, so the world is set up anew each time and the
  // tests count on starting with an empty cache.
  test::TestWorld world;
};

TEST_F(BundleCacheTest, LivesUnderTheCacheFolder) {
  EXPECT_EQ(BundleCache::Root(), world.cacheDir() / "tessaro" / "bundles");
  EXPECT_EQ(BundleCache::GetAllCachePaths(), std::vector<fs::path>{BundleCache::Root()});
}

TEST_F(BundleCacheTest, ListsVersionsInTheOrderTheyWereCached) {
  // Not the order of their names: v2 sorts last as text but was cached second.
  Cache("obrazki", kV1);
  // No pause separates these calls, so the order has to hold even for versions stored in quick
  // succession.
  Cache("obrazki", kV2);
  Cache("obrazki", kV3);
  Cache("sprites", kV2);
  EXPECT_EQ(BundleCache::GetCachedVersions("obrazki"), (std::vector<Hash128>{kV1, kV2, kV3}));
  EXPECT_EQ(BundleCache::GetCachedVersions("sprites"), (std::vector<Hash128>{kV2}));
  EXPECT_TRUE(BundleCache::GetCachedVersions("textures").empty());
}

TEST_F(BundleCacheTest, CachingAVersionAgainReplacesItAndMovesItLast) {
  Cache("obrazki", kV1, "old");
  Cache("obrazki", kV2);
  Cache("obrazki", kV1, "new");
  // Two entries, not three: storing kV1 again replaces its data and renews its place in the order.
  EXPECT_EQ(BundleCache::GetCachedVersions("obrazki"), (std::vector<Hash128>{kV2, kV1}));
  EXPECT_EQ(test::ReadFileText(BundleCache::CachedFile("obrazki", kV1)), "new");
}

TEST_F(BundleCacheTest, KnowsAVersionByNameOrByAddress) {
  Cache("lektor-pl", kV1);
  EXPECT_TRUE(BundleCache::IsVersionCached("lektor-pl", kV1));
  // Just the last part of the address counts, so the same bundle fetched from another host or port
  // finds the same entry.
  EXPECT_TRUE(BundleCache::IsVersionCached("https://127.0.0.1:8443/Tessaro/lektor-pl", kV1));
  EXPECT_FALSE(BundleCache::IsVersionCached("lektor-pl", kV2));
  EXPECT_FALSE(BundleCache::IsVersionCached("lektor-en", kV1));
}

TEST_F(BundleCacheTest, ClearsOneVersionAllVersionsOfANameOrEverything) {
  Cache("obrazki", kV1);
  Cache("obrazki", kV2);
  Cache("sprites", kV1);
  EXPECT_TRUE(BundleCache::ClearCachedVersion("obrazki", kV1));
  EXPECT_FALSE(BundleCache::ClearCachedVersion("obrazki", kV1)) << "already gone";
  EXPECT_EQ(BundleCache::GetCachedVersions("obrazki"), (std::vector<Hash128>{kV2}));
  EXPECT_TRUE(BundleCache::ClearAllCachedVersions("obrazki"));
  EXPECT_TRUE(BundleCache::GetCachedVersions("obrazki").empty());
  // The same version under another name is a separate entry and survives the clearing of
  // "obrazki".
  EXPECT_EQ(BundleCache::GetCachedVersions("sprites"), (std::vector<Hash128>{kV1}));
  EXPECT_TRUE(BundleCache::ClearCache());
  EXPECT_TRUE(BundleCache::GetCachedVersions("sprites").empty());
}

TEST_F(BundleCacheTest, VersionZeroIsAVersionLikeAnyOther) {
  // Version number 0 maps to the all-zero hash, which equals a default Hash128. The cache
  // therefore cannot use that value to mean "no version".
  Cache("obrazki", Hash128::FromVersion(0));
  EXPECT_EQ(BundleCache::GetCachedVersions("obrazki"), (std::vector<Hash128>{Hash128{}}));
}

TEST_F(BundleCacheTest, AHalfAssembledVersionIsNeverListed) {
  Cache("obrazki", kV1);
  // What a crash between the steps of Store leaves: a folder with a longer name.
  const fs::path staging = BundleCache::Root() / "obrazki" / (kV2.ToString() + ".1.2");
  test::WriteFileText(staging / "__data", "half");
  // The folder name reads as a version, but without a __data file it does not count. The staging
  // folder above is the reverse: it has data, but the ".1.2" after the hash keeps its name from
  // reading as a version.
  fs::create_directories(BundleCache::Root() / "obrazki" / kV3.ToString());  // no data
  EXPECT_EQ(BundleCache::GetCachedVersions("obrazki"), (std::vector<Hash128>{kV1}));
  EXPECT_FALSE(BundleCache::IsVersionCached("obrazki", kV3));
}

TEST_F(BundleCacheTest, RefusesNamesThatAreNotPlain) {
  for (const char* name : {"../obrazki", "a/b", "", ".."}) {
    SCOPED_TRACE(name);
    // A real file under an accepted name makes sure that Store refuses because of the bad name and
    // not because its source is missing.
    const fs::path temp = BundleCache::NewTemporaryFile("x");
    test::WriteFileText(temp, "data");
    std::string error;
    EXPECT_FALSE(BundleCache::Store(name, kV1, temp, error));
    EXPECT_FALSE(BundleCache::ClearAllCachedVersions(name));
    EXPECT_TRUE(BundleCache::GetCachedVersions(name).empty());
    // fs::remove does not mind a missing file, so this works whether or not a refused Store leaves
    // the file in place.
    fs::remove(temp);
  }
  // This is where "../obrazki" would have landed, one level above the bundles folder.
  EXPECT_FALSE(fs::exists(BundleCache::Root().parent_path() / "obrazki"));
}

struct UrlCase {
  const char* name;
  const char* url;
  const char* bundle;
};

class BundleCacheNameTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(BundleCacheNameTest, TakesTheLastPartOfTheAddress) {
  EXPECT_EQ(BundleCache::NameFromUrl(GetParam().url), GetParam().bundle);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, BundleCacheNameTest,
    ::testing::Values(UrlCase{"Server", "https://127.0.0.1:8443/Tessaro/obrazki", "obrazki"},
                      UrlCase{"Query", "https://host/Tessaro/sprites?v=3#x", "sprites"},
                      UrlCase{"TrailingSlash", "https://host/Tessaro/textures/", "textures"},
                      UrlCase{"LocalFolder", "/data/bundles/lektor-pl", "lektor-pl"},
                      UrlCase{"BareName", "obrazki", "obrazki"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleCacheTest, TemporaryFilesOfEndedProcessesAreSweptAway) {
  // A process that has ended: its pid names the file it left behind.
  const pid_t child = fork();
  // _exit skips the exit handlers and stream buffers the child copied from the test process, which
  // would otherwise run or be flushed twice.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child remains as a zombie that still holds its pid and could
  // pass for a running process.
  waitpid(child, nullptr, 0);
  const fs::path tempFolder = BundleCache::Root() / ".tmp";
  const fs::path abandoned = tempFolder / (std::to_string(child) + "-1-obrazki.part");
  const fs::path ours = tempFolder / (std::to_string(getpid()) + "-999-obrazki.part");
  test::WriteFileText(abandoned, "half a download");
  test::WriteFileText(ours, "still downloading");
  // Called for the sweep alone, so the returned path is ignored. The file with this process's own
  // pid must survive it, as its download may still be going on.
  BundleCache::NewTemporaryFile("obrazki");
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(ours));
}

}  // namespace
