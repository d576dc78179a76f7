// The real tessaro-content-server, spoken to byte by byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content_server/content_name.h"
#include "content_server/content_server_options.h"
#include "platform/store/temp_folder.h"
#include "raw_http.h"
#include "support/bundle_source.h"
#include "support/content_server_process.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

// Every file under a folder, as paths relative to it.
std::set<std::string> Listing(const fs::path& folder) {
  // Folders are listed as well as files. fs::relative resolves symbolic links, so a link appears
  // under the path of its target. A folder that can't be opened gives an empty set, since the
  // error code stops the loop before its first step.
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec))
    out.insert(fs::relative(it->path(), folder).string());
  return out;
}

// One server process serves a whole suite, because starting it for every test would be slow. Only
// the uploads folder is reset between tests; the served files and the server's log carry over, so
// a test must not change the former or assume that the latter is empty.
class ContentServerTest : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture. The suites run one after another, so they can
  // use the same static pointers in turn, each with its own folder and server.
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    // The served root sits inside a "site" folder, next to a secret and the uploads.
    test::WriteFileText(Site() / "secret.txt", "not for the game");
    // The length is given because the text holds a NUL, at which a plain C string would end. The
    // 22 bytes are 21 written characters plus the literal's closing NUL.
    test::WriteFileText(Root() / "obrazki", std::string("PK\x03\x04 bundle bytes \0\x01\x02", 22));
    test::WriteFileText(Root() / "obrazki.manifest", "ManifestFileVersion: 0\nCRC: 1\n");
    test::WriteFileText(Root() / ".hidden", "dot file");
    fs::create_directories(Root() / "sub");
    test::WriteFileText(Root() / "sub" / "inner", "inner");
    // The link's name is harmless and its target lies outside the root, so a check of the name
    // alone would let the secret out.
    fs::create_symlink(Site() / "secret.txt", Root() / "link");
    server_ = new test::ContentServerProcess();
    test::ContentServerProcess::Options options{Root(), Uploads()};
    // Small limits keep the tests quick: a body of 100 KiB is already too large, and a stalled
    // client is dropped after about a second.
    options.maxUpload = 64 * 1024;
    options.timeoutSeconds = 1;
    std::string error;
    if (!server_->Start(options, error, TESSARO_CONTENT_SERVER_PATH)) FAIL() << error;
  }
  static void TearDownTestSuite() {
    // The server goes first because it was started on folders inside folder_.
    delete server_;
    delete folder_;
  }
  // Starts each test with an existing but empty uploads folder, so a test can compare a stored
  // file's whole text or expect no file at all.
  void SetUp() override {
    fs::remove_all(Uploads());
    fs::create_directories(Uploads());
  }

  // The uploads are a sibling of the root, not a part of it, so "../secret.txt" reaches the same
  // secret from either folder.
  static fs::path Site() { return folder_->path / "site"; }
  static fs::path Root() { return Site() / "root"; }
  static fs::path Uploads() { return Site() / "uploads"; }
  static int Port() { return server_->port(); }

  // Static because SetUpTestSuite runs without a fixture object. Valid only between the suite's
  // set-up and its tear-down.
  static TempFolder* folder_;
  static test::ContentServerProcess* server_;
};

TempFolder* ContentServerTest::folder_ = nullptr;
test::ContentServerProcess* ContentServerTest::server_ = nullptr;

// --- serving ---

struct GetCase {
  // The name becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  std::string path;
  int status;
};

class ContentServerGetTest : public ContentServerTest,
                             public ::testing::WithParamInterface<GetCase> {};

// The path goes out exactly as written, since an ordinary HTTP client might tidy away the ".."
// before the server saw it.
TEST_P(ContentServerGetTest, ServesOnlyPlainNamesOfItsRoot) {
  const RawResponse r = SendRaw(Port(), RawGet(GetParam().path));
  EXPECT_EQ(r.status, GetParam().status) << r.head;
  // Checked for refusals too, so an error page may not leak a file's text. As the path
  // "/Tessaro/sub/inner" contains "inner", a page that repeated the requested path would fail here
  // as well.
  EXPECT_EQ(r.body.find("not for the game"), std::string::npos);
  EXPECT_EQ(r.body.find("inner"), std::string::npos);
}

// A 400 means the name itself is refused, whether or not such a file exists: "sub/inner" exists
// and still gets 400. A 404 means the name is acceptable but nothing is served under it, as with
// "krowa", the folder "sub" or the link. Names are judged after decoding, so "%2e%2e%2fsecret.txt"
// counts as "../secret.txt".
INSTANTIATE_TEST_SUITE_P(
    Paths, ContentServerGetTest,
    ::testing::Values(GetCase{"Bundle", "/Tessaro/obrazki", 200},
                      GetCase{"Manifest", "/Tessaro/obrazki.manifest", 200},
                      GetCase{"Missing", "/Tessaro/krowa", 404},
                      GetCase{"NoListingOfThePrefix", "/Tessaro/", 404},
                      GetCase{"NoListingWithoutSlash", "/Tessaro", 404},
                      GetCase{"OutsideThePrefix", "/secret.txt", 404},
                      GetCase{"ParentFolder", "/Tessaro/../secret.txt", 400},
                      GetCase{"EncodedParent", "/Tessaro/%2e%2e%2fsecret.txt", 400},
                      GetCase{"EncodedSlash", "/Tessaro/sub%2Finner", 400},
                      GetCase{"Subfolder", "/Tessaro/sub/inner", 400},
                      GetCase{"FolderItself", "/Tessaro/sub", 404},
                      GetCase{"EncodedNul", "/Tessaro/obrazki%00.png", 400},
                      GetCase{"EncodedNewline", "/Tessaro/obr%0Aazki", 400},
                      GetCase{"HiddenFile", "/Tessaro/.hidden", 400},
                      GetCase{"LinkOutOfTheRoot", "/Tessaro/link", 404},
                      GetCase{"OverlongName", "/Tessaro/" + std::string(1000, 'a'), 400},
                      GetCase{"DotDot", "/Tessaro/..", 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentServerTest, AFileComesBackByteForByteWithItsType) {
  const RawResponse bundle = SendRaw(Port(), RawGet("/Tessaro/obrazki"));
  ASSERT_EQ(bundle.status, 200);
  // The bundle holds NUL and control bytes, so a body cut at a NUL or treated as text would differ
  // here.
  EXPECT_EQ(bundle.body, test::ReadFileText(Root() / "obrazki"));
  EXPECT_NE(bundle.head.find("application/octet-stream"), std::string::npos) << bundle.head;
  const RawResponse manifest = SendRaw(Port(), RawGet("/Tessaro/obrazki.manifest"));
  EXPECT_NE(manifest.head.find("text/plain"), std::string::npos) << manifest.head;
}

TEST_F(ContentServerTest, WritesOneAccessLogLinePerRequest) {
  // The log belongs to the whole suite, so the requests of this test need a path that no other
  // test asks for.
  const std::string marker = "/Tessaro/log-marker-" + std::to_string(getpid());
  for (int i = 0; i < 3; ++i) SendRaw(Port(), RawGet(marker));
  const std::string log = server_->Output();
  std::size_t lines = 0;
  // Counts occurrences of the marker, which equals the number of lines as long as a line holds the
  // path once. A second log line for the same request would give 6, not 3.
  for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << log;
  EXPECT_NE(log.find("\"GET " + marker + " HTTP/1.1\" 404"), std::string::npos) << log;
}

// "%0A" decodes to a line break and "%20" to a space. Written raw, the rest of the path would
// begin a line that looks like a request from 127.0.0.1.
TEST_F(ContentServerTest, AHostilePathCannotForgeALogLine) {
  SendRaw(Port(), RawGet("/Tessaro/a%0A127.0.0.1%20forged"));
  const std::string log = server_->Output();
  EXPECT_EQ(log.find("\n127.0.0.1 forged"), std::string::npos) << log;
  // The path is logged decoded, with the line break spelled out as the four characters \x0a, so
  // the entry stays on one line and can still be read.
  EXPECT_NE(log.find("a\\x0a127.0.0.1 forged"), std::string::npos) << log;
}

// --- uploads ---

std::string Upload(const std::string& fileName, const std::string& text,
                   const std::string& co = "log") {
  // Builds the form the upload script expects: a plain field "co" and a file part "s". The third
  // value of a part is its file name, empty for a plain field.
  return RawPost("/Tessaro/php/tessaro.php", {{"co", co, ""}, {"s", text, fileName}});
}

// The name contains spaces, which are allowed and kept. The second request must neither replace
// the first text nor go to a new file.
TEST_F(ContentServerTest, AnUploadIsAppendedToItsFile) {
  EXPECT_EQ(SendRaw(Port(), Upload("Pixel_Android 14_abc.txt", "first\n")).status, 200);
  EXPECT_EQ(SendRaw(Port(), Upload("Pixel_Android 14_abc.txt", "second\n")).status, 200);
  EXPECT_EQ(test::ReadFileText(Uploads() / "Pixel_Android 14_abc.txt"), "first\nsecond\n");
}

struct UploadCase {
  const char* name;
  std::string request;
  int status;
};

class ContentServerUploadTest : public ContentServerTest,
                                public ::testing::WithParamInterface<UploadCase> {};

// The status alone would not prove that nothing was written before the refusal, so the folders are
// inspected as well.
TEST_P(ContentServerUploadTest, RefusesAndStoresNothingAnywhere) {
  // Taken after SetUp has emptied the uploads, so any difference later comes from this request.
  const std::set<std::string> siteBefore = Listing(Site());
  const RawResponse r = SendRaw(Port(), GetParam().request);
  EXPECT_EQ(r.status, GetParam().status) << r.head;
  EXPECT_TRUE(Listing(Uploads()).empty())
      << "uploads: " << ::testing::PrintToString(Listing(Uploads()));
  EXPECT_EQ(Listing(Site()), siteBefore) << "nothing may be written outside the uploads either";
  // "../../x" seen from the uploads is the temporary folder itself, one level above the site,
  // where the listing does not look.
  EXPECT_FALSE(fs::exists(Uploads().parent_path().parent_path() / "x"));
}

// Most cases spoil only the file name and keep the form valid, so the name must be the cause of
// the 400. The name of 10000 characters stays under the 64 KiB limit and is refused as a name,
// while the 100 KiB text has a good name and gets 413. A well-formed form sent to another script
// gets 404.
INSTANTIATE_TEST_SUITE_P(
    Hostile, ContentServerUploadTest,
    ::testing::Values(
        UploadCase{"ParentFolder", Upload("../x", "evil"), 400},
        UploadCase{"TwoFoldersUp", Upload("../../x", "evil"), 400},
        UploadCase{"Subfolder", Upload("a/b", "evil"), 400},
        UploadCase{"AbsolutePath", Upload("/tmp/x", "evil"), 400},
        UploadCase{"Backslash", Upload("..\\x", "evil"), 400},
        UploadCase{"Nul", Upload(std::string("x\0.txt", 6), "evil"), 400},
        UploadCase{"TenThousandCharacters", Upload(std::string(10000, 'n'), "evil"), 400},
        UploadCase{"JustDots", Upload("..", "evil"), 400},
        UploadCase{"HiddenFile", Upload(".bashrc", "evil"), 400},
        UploadCase{"NotALogForm", Upload("x.txt", "evil", "config"), 400},
        UploadCase{"NoFilePart", RawPost("/Tessaro/php/tessaro.php", {{"co", "log", ""}}), 400},
        UploadCase{"NotAForm",
                   "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                   "Content-Length: 4\r\n\r\nco=l",
                   400},
        UploadCase{"AnotherScript",
                   RawPost("/Tessaro/php/other.php", {{"co", "log", ""}, {"s", "x", "x.txt"}}),
                   404},
        UploadCase{"OverTheLimit", Upload("big.txt", std::string(100 * 1024, 'x')), 413}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a time limit in the server, each client that went quiet would hold its connection open
// for as long as it liked.
TEST_F(ContentServerTest, AClientThatStopsHalfWayIsDisconnected) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The test's own limit keeps it from hanging if the server never closes. It is far above the
  // server's 1 second, so the two can't be confused.
  timeval limit{15, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The blank line that ends the headers is left out, so the server has to keep waiting for the
  // rest.
  const std::string half = "GET /Tessaro/obrazki HTTP/1.1\r\nHost: x\r\n";
  // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a signal
  // that would end the whole test program.
  send(fd, half.data(), half.size(), MSG_NOSIGNAL);
  char buffer[256];
  const auto start = std::chrono::steady_clock::now();
  ssize_t n = 0;
  // Reads past any bytes the server may send before closing; only how the loop ends matters. recv
  // gives 0 when the peer closes and -1 when the receive limit runs out.
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  close(fd);
  EXPECT_EQ(n, 0) << "the server closed the connection (not our receive limit)";
  EXPECT_LT(waited, std::chrono::seconds(15));
}

// --- the command line ---

TEST(ContentServerCommandLineTest, HelpTellsHowToRunIt) {
  const ToolRun run = RunTool(TESSARO_CONTENT_SERVER_PATH, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* fragment : {"--root", "--uploads", "--listen", "--prefix", "--max-upload",
                               "--cert", "--key", "/php/tessaro.php"})
    EXPECT_NE(run.output.find(fragment), std::string::npos) << fragment;
}

// "ROOT" and "UP" among the arguments are placeholders, because the temporary folder does not
// exist yet when the cases are listed.
struct ArgsCase {
  const char* name;
  std::vector<std::string> args;
  const char* errorFragment;
};

class ContentServerBadArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ContentServerBadArgsTest, RefusesToStart) {
  TempFolder folder;
  std::vector<std::string> args;
  // Only an argument that equals a placeholder is replaced, so "--root" passes unchanged. The
  // uploads path is not created beforehand.
  for (const std::string& a : GetParam().args)
    args.push_back(a == "ROOT" ? folder.path.string() : a == "UP" ? (folder / "up").string() : a);
  const ToolRun run = RunTool(TESSARO_CONTENT_SERVER_PATH, args);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find(GetParam().errorFragment), std::string::npos) << run.output;
}

// Apart from the missing or bad root, each case gives a valid root and uploads folder, so only the
// argument under test can be refused. The certificate case listens on port 0, where the system
// picks a free port, so a port in use can't be what stops it.
INSTANTIATE_TEST_SUITE_P(
    Args, ContentServerBadArgsTest,
    ::testing::Values(
        ArgsCase{"NoRoot", {"--uploads", "UP"}, "--root and --uploads are required"},
        ArgsCase{
            "RootIsNoFolder", {"--root", "/no/such/folder", "--uploads", "UP"}, "is not a folder"},
        ArgsCase{
            "UnknownArgument", {"--root", "ROOT", "--uploads", "UP", "--open"}, "unknown argument"},
        ArgsCase{"CertWithoutKey",
                 {"--root", "ROOT", "--uploads", "UP", "--cert", "c.pem"},
                 "go together"},
        ArgsCase{"UnreadableCert",
                 {"--root", "ROOT", "--uploads", "UP", "--listen", "127.0.0.1:0", "--cert", "c.pem",
                  "--key", "k.pem"},
                 "cannot use the certificate"},
        ArgsCase{"BadListen",
                 {"--root", "ROOT", "--uploads", "UP", "--listen", "everywhere"},
                 "HOST:PORT"},
        ArgsCase{
            "BadPrefix", {"--root", "ROOT", "--uploads", "UP", "--prefix", "/a/../b"}, "--prefix"},
        ArgsCase{"ZeroUploadLimit",
                 {"--root", "ROOT", "--uploads", "UP", "--max-upload", "0"},
                 "positive"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentServerOptionsTest, DefaultsToLoopbackAndTheGamesPrefix) {
  std::string error;
  // "/" serves as a root that exists on every machine. Only the two required arguments are given,
  // so all the values checked next are defaults.
  auto options = ContentServerOptions::Parse({"--root", "/", "--uploads", "/tmp/u"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->host, "127.0.0.1");
  EXPECT_EQ(options->EffectivePort(), 8080);
  EXPECT_EQ(options->prefix, "/Tessaro");
  // 16u << 20 is 16777216 bytes, or 16 MiB.
  EXPECT_EQ(options->maxUpload, 16u << 20);
  // The closing slash of the prefix is dropped, and the brackets that part an IPv6 address from
  // its port are not kept in the host.
  auto ios = ContentServerOptions::Parse(
      {"--root", "/", "--uploads", "/u", "--prefix", "/Tessaro/IOS/", "--listen", "[::1]:8443"},
      error);
  ASSERT_TRUE(ios.has_value()) << error;
  EXPECT_EQ(ios->prefix, "/Tessaro/IOS");
  EXPECT_EQ(ios->host, "::1");
  EXPECT_EQ(ios->port, 8443);
}

}  // namespace
