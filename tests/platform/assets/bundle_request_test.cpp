/*
 * Runs bundle requests against a real content server process and checks the bundle they give, the
 * errors they report and what is left in the cache. The fixture builds one bundle, spoils copies
 * of it and starts the server once per suite, and its static helpers hand out the address,
 * checksum and hash. A test makes a request, calls Send and runs the world until it is done,
 * except where a cached copy should finish it at once. Further tests damage the cached copy or
 * kill a server during a download. Cache contents are checked both through BundleCache and by
 * counting files on disk.
 */
#include "platform/assets/bundle_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/bundle_cache.h"
#include "platform/net/web_request.h"
#include "platform/render/texture.h"
#include "support/bundle_source.h"
#include "support/content_server_process.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetBundle;
using engine::BundleCache;
using engine::BundleRequest;
using engine::Hash128;

// Gives a loopback port where nothing listens, so that connecting to it fails. Port 0 in the
// zeroed address lets the system choose a free one, getsockname tells which, and closing the
// socket frees it again.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Returns false when the limit of 30 runs out first, so callers assert on the result before they
// look at the request.
bool RunUntilDone(test::TestWorld& world, const BundleRequest& request) {
  return world.RunUntilReal([&] { return request.isDone(); }, 30);
}

// Counts regular files at any depth. A folder that doesn't exist counts as 0 instead of throwing,
// because the iterator reports through ec and the loop then never starts.
std::size_t FilesIn(const fs::path& folder) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file()) ++n;
  return n;
}

// Holds the parts that are slow to set up as statics, shared by the tests of a suite. GoogleTest
// runs the suite setup again for each of the three suites based on this class, and the pointers
// are then assigned anew.
class BundleRequestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    test::BundleSource source(folder_->path / "src");
    source.Picture("kot.png", 4, 4, {1, 2, 3, 255}).Text("lista.txt", "kot|KOT\n");
    built_ = new engine::AssetBundleBuilder::Result(source.Build(Root() / "obrazki"));
    const std::string bytes = test::ReadFileText(Root() / "obrazki");
    // Half of the file lacks the zip directory at its end, so it downloads well but cannot be
    // opened.
    test::WriteFileText(Root() / "obrazki-cut", bytes.substr(0, bytes.size() / 2));
    test::WriteFileText(Root() / "notbundle", "<html>Service Unavailable</html>");
    server_ = new test::ContentServerProcess();
    std::string error;
    if (!server_->Start({Root(), folder_->path / "uploads"}, error)) FAIL() << error;
  }
  static void TearDownTestSuite() {
    // The server goes before the folder whose files it serves.
    delete server_;
    delete built_;
    delete folder_;
  }
  // Loaded bundles are kept in a static list, so one left open would still be there in the next
  // test.
  void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }

  static fs::path Root() { return folder_->path / "root"; }
  static std::string Url(const std::string& name) { return server_->baseUrl() + "/" + name; }
  static std::uint32_t Crc() { return built_->crc; }
  static Hash128 Hash() { return built_->hash; }
  // Where downloads are written before they are stored or dropped.
  static fs::path Temporaries() { return BundleCache::Root() / ".tmp"; }

  test::TestWorld world;
  static TempFolder* folder_;
  static engine::AssetBundleBuilder::Result* built_;
  static test::ContentServerProcess* server_;
};

TempFolder* BundleRequestTest::folder_ = nullptr;
engine::AssetBundleBuilder::Result* BundleRequestTest::built_ = nullptr;
test::ContentServerProcess* BundleRequestTest::server_ = nullptr;

// What a case knows once the server runs.
struct Served {
  std::function<std::string(const std::string&)> url;
  std::uint32_t crc;
  Hash128 hash;
};

// What the cache should list for the bundle afterwards. VersionZero stands for the version whose
// hash is the default Hash128.
enum class Cached { Nothing, TheHash, VersionZero };

struct RequestCase {
  const char* name;
  // A function and not a finished request, because the table is built before the suite setup has
  // started the server and made the bundle.
  std::function<std::unique_ptr<BundleRequest>(const Served&)> make;
  bool succeeds;
  Cached cached;
  // Looked at only when the request should fail, so the successful cases leave it empty.
  const char* errorFragment;
};

class BundleRequestCaseTest : public BundleRequestTest,
                              public ::testing::WithParamInterface<RequestCase> {};

TEST_P(BundleRequestCaseTest, OpensTheBundleOrFailsCachingOnlyWhatWasAskedFor) {
  const RequestCase& c = GetParam();
  auto request = c.make(Served{&BundleRequestTest::Url, Crc(), Hash()});
  request->Send();
  ASSERT_TRUE(RunUntilDone(world, *request));
  // Even a request that gives a version has to download here, as nothing was stored beforehand.
  EXPECT_FALSE(request->fromCache());
  if (c.succeeds) {
    EXPECT_EQ(request->error(), "");
    ASSERT_NE(request->bundle(), nullptr);
    EXPECT_NE(request->bundle()->LoadAsset<engine::Texture>("KOT"), nullptr);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1);
  } else {
    EXPECT_EQ(request->bundle(), nullptr);
    EXPECT_NE(request->error().find(c.errorFragment), std::string::npos) << request->error();
  }
  // Stays empty for Cached::Nothing, so a version that was cached by mistake fails the comparison.
  std::vector<Hash128> expected;
  if (c.cached == Cached::TheHash) expected = {Hash()};
  if (c.cached == Cached::VersionZero) expected = {Hash128{}};
  EXPECT_EQ(BundleCache::GetCachedVersions(request->bundleName()), expected);
  EXPECT_EQ(FilesIn(Temporaries()), 0u) << "no download may be left half-written";
}

// Only a request with a version may leave something in the cache, and only if it succeeds. The
// truncated file is asked for with 0 as its checksum, and its error is that of an unreadable
// bundle, not a CRC mismatch.
INSTANTIATE_TEST_SUITE_P(
    Requests, BundleRequestCaseTest,
    ::testing::Values(
        RequestCase{"NoVersionNoCrc",
                    [](const Served& s) { return BundleRequest::Get(s.url("obrazki")); }, true,
                    Cached::Nothing, ""},
        RequestCase{"RightCrc",
                    [](const Served& s) { return BundleRequest::Get(s.url("obrazki"), s.crc); },
                    true, Cached::Nothing, ""},
        RequestCase{"WrongCrc",
                    [](const Served& s) { return BundleRequest::Get(s.url("obrazki"), s.crc + 1); },
                    false, Cached::Nothing, "CRC Mismatch"},
        RequestCase{
            "NewVersion",
            [](const Served& s) { return BundleRequest::Get(s.url("obrazki"), s.hash, s.crc); },
            true, Cached::TheHash, ""},
        RequestCase{"NewVersionWithTheWrongCrc",
                    [](const Served& s) {
                      // Flipping the lowest bit always gives a different checksum, while the hash
                      // stays right: a good version must not get a bundle cached whose checksum
                      // fails.
                      return BundleRequest::Get(s.url("obrazki"), s.hash, s.crc ^ 1u);
                    },
                    false, Cached::Nothing, "Will not load AssetBundle 'obrazki'"},
        RequestCase{"NumberedVersionZero",
                    [](const Served& s) {
                      // The explicit type selects the overload with a numbered version. Number 0
                      // is a version like others, so the bundle is cached.
                      return BundleRequest::Get(s.url("obrazki"), std::uint32_t{0}, s.crc);
                    },
                    true, Cached::VersionZero, ""},
        RequestCase{
            "TruncatedFile",
            [](const Served& s) { return BundleRequest::Get(s.url("obrazki-cut"), s.hash, 0); },
            false, Cached::Nothing, "bundle 'obrazki-cut' is not a readable bundle file"},
        RequestCase{"NotABundle",
                    [](const Served& s) { return BundleRequest::Get(s.url("notbundle")); }, false,
                    Cached::Nothing, "bundle 'notbundle' is not a readable bundle file"},
        RequestCase{"MissingOnTheServer",
                    [](const Served& s) { return BundleRequest::Get(s.url("krowa"), s.hash, 0); },
                    false, Cached::Nothing, "404"},
        RequestCase{"ServerDown",
                    [](const Served& s) {
                      // The port is picked when the case runs, which leaves little time for
                      // another program to take it.
                      return BundleRequest::Get(
                          "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/Tessaro/obrazki",
                          s.hash, s.crc);
                    },
                    false, Cached::Nothing, "Couldn't connect"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleRequestTest, ACachedVersionIsServedAtOnceWithoutTheServer) {
  auto download = BundleRequest::Get(Url("obrazki"), Hash(), Crc());
  download->Send();
  ASSERT_TRUE(RunUntilDone(world, *download));
  ASSERT_NE(download->bundle(), nullptr) << download->error();
  // Closes the downloaded bundle, so the second request has to open one from the cached file.
  download->bundle()->Unload(true);

  // The address leads nowhere but still ends in obrazki, the name under which the copy is cached.
  // A request that tried the network would fail.
  auto cached = BundleRequest::Get(
      "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/Tessaro/obrazki", Hash(), Crc());
  cached->Send();
  // Checked straight after Send without running the world: a cached bundle must be ready within
  // that call.
  EXPECT_TRUE(cached->isDone());
  EXPECT_TRUE(cached->fromCache());
  ASSERT_NE(cached->bundle(), nullptr);
  EXPECT_NE(cached->bundle()->LoadAsset<engine::Texture>("kot"), nullptr);
}

TEST_F(BundleRequestTest, ADamagedCachedCopyIsDroppedAndFetchedAgain) {
  // Store takes a finished temporary file, so the rotten one goes the same way as a real download.
  // It is accepted under the true hash, and the damage has to be found when the copy is opened.
  const fs::path temp = BundleCache::NewTemporaryFile("obrazki");
  test::WriteFileText(temp, "rotten");
  std::string error;
  ASSERT_TRUE(BundleCache::Store("obrazki", Hash(), temp, error)) << error;

  auto request = BundleRequest::Get(Url("obrazki"), Hash(), Crc());
  request->Send();
  ASSERT_TRUE(RunUntilDone(world, *request));
  EXPECT_FALSE(request->fromCache());
  ASSERT_NE(request->bundle(), nullptr) << request->error();
  // The fresh download must also replace the bad copy on disk, or the next run would have to fetch
  // it again.
  EXPECT_EQ(test::ReadFileText(BundleCache::CachedFile("obrazki", Hash())),
            test::ReadFileText(Root() / "obrazki"));
}

// Damage that leaves the archive readable (a byte inside a stored picture) used to go
// unnoticed, and every run logged the pictures as unreadable. The copy's hash is checked
// when it is opened: it is dropped, and fetched again when the server answers.
struct DamageCase {
  const char* name;
  // Decides between the shared server's address and a port where nothing listens.
  bool serverUp;
};

class BundleRequestDamageTest : public BundleRequestTest,
                                public ::testing::WithParamInterface<DamageCase> {};

TEST_P(BundleRequestDamageTest, ADamagedCachedCopyIsNoticedWhenItIsOpened) {
  const std::string good = test::ReadFileText(Root() / "obrazki");
  const fs::path temp = BundleCache::NewTemporaryFile("obrazki");
  test::WriteFileText(temp, good);
  std::string error;
  // The good bundle is stored first and its cached file overwritten afterwards, like a copy that
  // goes bad after it was saved.
  ASSERT_TRUE(BundleCache::Store("obrazki", Hash(), temp, error)) << error;
  // A byte in the middle of the picture's data: the zip directory stays whole.
  std::string damaged = good;
  const std::size_t at = damaged.find("IDAT");
  ASSERT_NE(at, std::string::npos);
  // IDAT is the four-letter type of the PNG chunk with the pixel data, so 6 bytes on is the third
  // byte of that data. The text can be found in the bundle because the picture is stored
  // uncompressed.
  damaged[at + 6] = static_cast<char>(damaged[at + 6] ^ 0x5A);
  test::WriteFileText(BundleCache::CachedFile("obrazki", Hash()), damaged);

  const std::string url =
      GetParam().serverUp ? Url("obrazki")
                          : "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/Tessaro/obrazki";
  auto request = BundleRequest::Get(url, Hash(), Crc());
  request->Send();
  ASSERT_TRUE(RunUntilDone(world, *request));
  EXPECT_FALSE(request->fromCache());
  EXPECT_TRUE(
      world.HasLog("the cached copy of 'obrazki' version " + Hash().ToString() + " is damaged"))
      << testing::PrintToString(world.Messages());
  if (GetParam().serverUp) {
    ASSERT_NE(request->bundle(), nullptr) << request->error();
    EXPECT_NE(request->bundle()->LoadAsset<engine::Texture>("kot"), nullptr);
    // The bad copy must not be used even for a moment: a picture loaded from it would have logged
    // this.
    EXPECT_FALSE(world.HasLog("cannot be read"));
    EXPECT_EQ(test::ReadFileText(BundleCache::CachedFile("obrazki", Hash())), good);
  } else {
    // With no server there is no bundle at all, since a damaged copy is no fallback.
    EXPECT_EQ(request->bundle(), nullptr);
    EXPECT_FALSE(BundleCache::IsVersionCached("obrazki", Hash())) << "the damaged copy is gone";
  }
}

INSTANTIATE_TEST_SUITE_P(Damage, BundleRequestDamageTest,
                         ::testing::Values(DamageCase{"FetchedAgain", true},
                                           DamageCase{"DroppedWhileOffline", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleRequestTest, AServerStoppedInTheMiddleOfADownloadLeavesNoPartOfItCached) {
  // This test kills its server, so it starts one of its own and leaves the shared one running for
  // the others.
  TempFolder own;
  fs::create_directories(own.path / "root");
  {
    // Larger than what the sockets on both sides can hold, so the server is still
    // sending when it dies.
    test::WriteFileText(own.path / "root" / "obrazki", "");
    // 48 MiB of zeros. It isn't a bundle, but that doesn't matter, as the download never gets to
    // the end.
    fs::resize_file(own.path / "root" / "obrazki", 48u << 20);
  }
  test::ContentServerProcess dying;
  std::string error;
  ASSERT_TRUE(dying.Start({own.path / "root", own.path / "uploads"}, error)) << error;
  auto request = BundleRequest::Get(dying.baseUrl() + "/obrazki", Hash(), 0);
  request->Send();
  // Stops at the first bytes received. The check for being done ends the wait early if the request
  // fails, and the assertion below then reports it.
  world.RunUntilReal(
      [&] { return request->webRequest()->downloadedBytes() > 0 || request->isDone(); }, 20);
  ASSERT_FALSE(request->isDone());
  ASSERT_GT(request->webRequest()->downloadedBytes(), 0u);
  // Looked at while the download is still running: exactly one file shows that the data goes to
  // disk, which gives the last check its meaning.
  EXPECT_EQ(FilesIn(Temporaries()), 1u) << "the download goes to a temporary file";
  dying.Kill();
  ASSERT_TRUE(RunUntilDone(world, *request));
  EXPECT_EQ(request->bundle(), nullptr);
  EXPECT_FALSE(request->error().empty());
  EXPECT_LT(request->downloadProgress(), 1.0f);
  EXPECT_TRUE(BundleCache::GetCachedVersions("obrazki").empty());
  // Counts the whole cache folder, the temporary files included.
  EXPECT_EQ(FilesIn(BundleCache::Root()), 0u) << "not even the temporary file stays";
}

}  // namespace
