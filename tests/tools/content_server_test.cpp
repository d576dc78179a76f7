// The real tessaro-content-server, spoken to byte by byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content_server/content_name.h"
#include "content_server/content_server_options.h"
#include "raw_client.h"
#include "raw_http.h"
#include "support/bundle_source.h"
#include "support/content_server_process.h"
#include "support/temp_folder.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

// Every file under a folder, as paths relative to it.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> out;
  // The error code overloads report failure here instead of throwing, so a folder that cannot be
  // opened gives an empty set.
  std::error_code ec;
  // Entries of every kind are listed, folders too, and links to folders are not entered. A failed
  // increment ends the walk with what was gathered so far.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec))
    out.insert(fs::relative(it->path(), folder).string());
  return out;
}

// Runs one real server per test suite over a temporary folder, and clears the uploads before each
// test. Suites derived from this class use the same two static pointers, but each suite sets them
// up and tears them down itself, so every one gets its own server and log. Within a suite the log
// keeps growing, so a test that reads it must search for something unique to its own requests.
class ContentServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    // The served root sits inside a "site" folder, next to a secret and the uploads.
    test::WriteFileText(Site() / "secret.txt", "not for the game");
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The 22 bytes are the 21 written ones plus the literal's own closing zero.
    test::WriteFileText(Root() / "obrazki", std::string("PK\x03\x04 bundle bytes \0\x01\x02", 22));
    test::WriteFileText(Root() / "obrazki.manifest", "ManifestFileVersion: 0\nCRC: 1\n");
    test::WriteFileText(Root() / ".hidden", "dot file");
    fs::create_directories(Root() / "sub");
    test::WriteFileText(Root() / "sub" / "inner", "inner");
    // The name is plain and lies inside the root, but following it would hand out the secret.
    fs::create_symlink(Site() / "secret.txt", Root() / "link");
    // Names in the root that are not regular files of it: reading any of them could block,
    // never end, or leave the root.
    fs::create_symlink(Root() / "obrazki", Root() / "inner-link");
    fs::create_symlink("/dev/zero", Root() / "zero");
    // Opening a fifo for reading normally blocks until someone opens it for writing, and nobody
    // does here.
    mkfifo((Root() / "fifo").c_str(), 0644);
    // The socket is wanted for its name in the root: bind creates the entry, and closing the
    // descriptor leaves it there.
    const int unixSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un unixAddress{};
    unixAddress.sun_family = AF_UNIX;
    // sun_path is a small fixed array, so the copy is bounded and always ends with a zero.
    std::snprintf(unixAddress.sun_path, sizeof unixAddress.sun_path, "%s",
                  (Root() / "socket").c_str());
    bind(unixSocket, reinterpret_cast<sockaddr*>(&unixAddress), sizeof unixAddress);
    close(unixSocket);
    server_ = new test::ContentServerProcess();
    test::ContentServerProcess::Options options{Root(), Uploads()};
    // 64 KiB sits between the sizes the tests use: the 40 KiB chunked upload has to pass, the ones
    // of 100 and 200 KiB have to be refused.
    options.maxUpload = 64 * 1024;
    // Kept short because some tests wait it out. It must stay well under the 10 and 15 seconds the
    // clients below are ready to wait, or they would give up before the server does.
    options.timeoutSeconds = 1;
    std::string error;
    // FAIL returns from the function, which is allowed here because it returns void.
    if (!server_->Start(options, error, TESSARO_CONTENT_SERVER_PATH)) FAIL() << error;
  }
  static void TearDownTestSuite() {
    // The server goes before the folder it serves from and writes to.
    delete server_;
    delete folder_;
  }
  void SetUp() override {
    // remove_all deletes a link itself and not its target, so the link to the secret that one of
    // the upload target cases plants can be cleared without losing the secret. The folder is
    // replaced under a running server, which therefore has to find it by its path again.
    fs::remove_all(Uploads());
    fs::create_directories(Uploads());
  }

  // The layout is site/secret.txt, site/root and site/uploads. From the root or the uploads, one
  // step up reaches the site folder and two steps up the temporary folder itself.
  static fs::path Site() { return folder_->path / "site"; }
  static fs::path Root() { return Site() / "root"; }
  static fs::path Uploads() { return Site() / "uploads"; }
  static int Port() { return server_->port(); }

  static TempFolder* folder_;
  static test::ContentServerProcess* server_;
};

// Set in SetUpTestSuite and deleted in TearDownTestSuite. The pointers are not cleared in between;
// the next suite overwrites them before its tests run.
TempFolder* ContentServerTest::folder_ = nullptr;
test::ContentServerProcess* ContentServerTest::server_ = nullptr;

// --- serving ---

struct GetCase {
  const char* name;
  std::string path;
  int status;
};

// The path is sent as written, with its escapes and dots, so the server and not the client has to
// deal with them.
class ContentServerGetTest : public ContentServerTest,
                             public ::testing::WithParamInterface<GetCase> {};

TEST_P(ContentServerGetTest, ServesOnlyPlainNamesOfItsRoot) {
  const RawResponse r = SendRaw(Port(), RawGet(GetParam().path));
  EXPECT_EQ(r.status, GetParam().status) << r.head;
  // Checked for every row, whatever the status. "inner" is both the content of sub/inner and a
  // piece of some requested paths, so an error page that repeated the path would fail here too.
  EXPECT_EQ(r.body.find("not for the game"), std::string::npos);
  EXPECT_EQ(r.body.find("inner"), std::string::npos);
}

// Names that are refused for how they look get 400, and plain names with no regular file behind
// them get 404. "%2e%2e%2fsecret.txt" decodes to "../secret.txt" and gets 400, so the check has to
// come after decoding; "link" looks harmless and gets 404 because of what it is on disk. Paths
// outside the prefix, and the bare prefix, are 404 as well.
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
                      GetCase{"LinkInsideTheRoot", "/Tessaro/inner-link", 404},
                      GetCase{"LinkToADevice", "/Tessaro/zero", 404},
                      GetCase{"Fifo", "/Tessaro/fifo", 404},
                      GetCase{"UnixSocket", "/Tessaro/socket", 404},
                      GetCase{"QueryIsNotPartOfTheName", "/Tessaro/obrazki?v=2", 200},
                      GetCase{"OverlongName", "/Tessaro/" + std::string(1000, 'a'), 400},
                      GetCase{"DotDot", "/Tessaro/..", 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentServerTest, AFileComesBackByteForByteWithItsType) {
  const RawResponse bundle = SendRaw(Port(), RawGet("/Tessaro/obrazki"));
  ASSERT_EQ(bundle.status, 200);
  // The file holds a zero byte in its middle, so a body handled as a C string would come back
  // short.
  EXPECT_EQ(bundle.body, test::ReadFileText(Root() / "obrazki"));
  EXPECT_NE(bundle.head.find("application/octet-stream"), std::string::npos) << bundle.head;
  const RawResponse manifest = SendRaw(Port(), RawGet("/Tessaro/obrazki.manifest"));
  EXPECT_NE(manifest.head.find("text/plain"), std::string::npos) << manifest.head;
}

TEST_F(ContentServerTest, WritesOneAccessLogLinePerRequest) {
  // The process id makes the name one that no other request in this log uses.
  const std::string marker = "/Tessaro/log-marker-" + std::to_string(getpid());
  for (int i = 0; i < 3; ++i) SendRaw(Port(), RawGet(marker));
  const std::string log = server_->Output();
  std::size_t lines = 0;
  // Counts occurrences of the marker, which equals the count of lines as long as a line names the
  // path once. Going on from at + 1 moves past the match just found.
  for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << log;
  EXPECT_NE(log.find("\"GET " + marker + " HTTP/1.1\" 404"), std::string::npos) << log;
}

TEST_F(ContentServerTest, AHostilePathCannotForgeALogLine) {
  // %0A decodes to a line break. Written to the log as it is, the rest of the path would start a
  // line of its own that looks like an entry from 127.0.0.1.
  SendRaw(Port(), RawGet("/Tessaro/a%0A127.0.0.1%20forged"));
  const std::string log = server_->Output();
  EXPECT_EQ(log.find("\n127.0.0.1 forged"), std::string::npos) << log;
  // Finding the escaped form, a backslash followed by x0a, proves that the request was logged at
  // all; without this the check above would also pass on an empty log.
  EXPECT_NE(log.find("a\\x0a127.0.0.1 forged"), std::string::npos) << log;
}

// --- ranges: not offered, so a Range field is ignored and the whole file comes ---

struct RangeCase {
  const char* name;
  const char* range;
};

class ContentServerRangeTest : public ContentServerTest,
                               public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ContentServerRangeTest, AnswersWithTheWholeFile) {
  // Written out by hand because the request needs a Range field besides the usual ones.
  const RawResponse r =
      SendRaw(Port(), "GET /Tessaro/obrazki HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: " +
                          std::string(GetParam().range) + "\r\n\r\n");
  EXPECT_EQ(r.status, 200) << r.head;
  EXPECT_EQ(r.body, test::ReadFileText(Root() / "obrazki"));
  EXPECT_EQ(r.head.find("Content-Range"), std::string::npos) << r.head;
  // The answer must not advertise ranges either, or a client could take up the offer and then get
  // the whole file.
  EXPECT_EQ(r.head.find("Accept-Ranges"), std::string::npos) << r.head;
}

// The file is 22 bytes long, so the rows cover a range inside it, one starting past its end, one
// that only ends past it, the last five bytes, two ranges at once and an unknown unit. A server
// that honoured ranges would answer several of these with 206 or 416.
INSTANTIATE_TEST_SUITE_P(Ranges, ContentServerRangeTest,
                         ::testing::Values(RangeCase{"FirstBytes", "bytes=0-3"},
                                           RangeCase{"PastTheEnd", "bytes=100-200"},
                                           RangeCase{"EndPastTheFile", "bytes=10-9999"},
                                           RangeCase{"Suffix", "bytes=-5"},
                                           RangeCase{"SeveralRanges", "bytes=0-1,4-5"},
                                           RangeCase{"Garbage", "pages=1-2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- every request, even one that cannot be understood, is logged with its client ---

struct LoggedCase {
  const char* name;
  std::string request;  // holds "MARK", made unique per case
  int status;
};

class ContentServerLoggedTest : public ContentServerTest,
                                public ::testing::WithParamInterface<LoggedCase> {};

TEST_P(ContentServerLoggedTest, NamesTheClientAddress) {
  // The log is shared by all rows, and the test looks at the first line holding its mark. No case
  // name may therefore be the beginning of another one.
  const std::string mark = std::string("mark-") + GetParam().name;
  std::string request = GetParam().request;
  // The request must contain MARK: if find came back empty-handed, replace would throw
  // std::out_of_range.
  request.replace(request.find("MARK"), 4, mark);
  const RawResponse r = SendRaw(Port(), request);
  EXPECT_EQ(r.status, GetParam().status) << r.head;
  const std::string log = server_->Output();
  const std::size_t at = log.find(mark);
  ASSERT_NE(at, std::string::npos) << log;
  // On the first line of the log rfind finds no line break and returns npos; adding 1 wraps it to
  // 0, the start of the log.
  const std::size_t lineStart = log.rfind('\n', at) + 1;
  // If the line has no line break after it yet, the length becomes huge and substr stops at the
  // end of the log.
  const std::string line = log.substr(lineStart, log.find('\n', at) - lineStart);
  // rfind with position 0 can match only at the very start, so this asks whether the line begins
  // with the client's address.
  EXPECT_EQ(line.rfind("127.0.0.1 - - [", 0), 0u) << line;
  // The status is looked for right after the quote that closes the request, so the same digits
  // elsewhere in the line do not count.
  EXPECT_NE(line.find("\" " + std::to_string(GetParam().status) + " "), std::string::npos) << line;
}

// Some rows fail before a full request has been read, yet the line must still hold the mark from
// their first line. The huge head carries 20000 bytes in one field and gets 431; the half request
// lacks the blank line that ends a head, so its 408 comes once the server's one second has passed.
INSTANTIATE_TEST_SUITE_P(
    Requests, ContentServerLoggedTest,
    ::testing::Values(
        LoggedCase{"Served", RawGet("/Tessaro/MARK"), 404},
        LoggedCase{"NoVersion", "GET /Tessaro/MARK\r\n\r\n", 400},
        LoggedCase{"Garbage", "MARK\x01\x02 nonsense\r\n\r\n", 400},
        LoggedCase{"FoldedField", "GET /Tessaro/MARK HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", 400},
        LoggedCase{"UnknownVersion", "GET /Tessaro/MARK HTTP/2.0\r\nHost: x\r\n\r\n", 505},
        LoggedCase{"BrokenEscape", "GET /Tessaro/MARK%zz HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        LoggedCase{"HugeHead",
                   "GET /Tessaro/MARK HTTP/1.1\r\nX: " + std::string(20000, 'x') + "\r\n\r\n", 431},
        LoggedCase{"UnknownMethod", "DELETE /Tessaro/MARK HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        LoggedCase{"HalfARequest", "GET /Tessaro/MARK HTTP/1.1\r\nHost: x\r\n", 408}),
    [](const auto& info) { return std::string(info.param.name); });

// --- uploads ---

std::string Upload(const std::string& fileName, const std::string& text,
                   const std::string& co = "log") {
  // Each part is a name, its content and a file name, where "" makes a plain field. The server
  // wants "log" in the first part and the file in the second; changing either is how some rows
  // below get refused.
  return RawPost("/Tessaro/php/tessaro.php", {{"co", co, ""}, {"s", text, fileName}});
}

// The second upload goes to the same name, so a server that replaced the file would leave just
// "second\n". The name also shows that spaces are accepted.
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

TEST_P(ContentServerUploadTest, RefusesAndStoresNothingAnywhere) {
  // Taken before the request and covering the whole site folder, so a file that escapes the
  // uploads by one level shows up as a difference.
  const std::set<std::string> siteBefore = Listing(Site());
  const RawResponse r = SendRaw(Port(), GetParam().request);
  EXPECT_EQ(r.status, GetParam().status) << r.head;
  EXPECT_TRUE(Listing(Uploads()).empty())
      << "uploads: " << ::testing::PrintToString(Listing(Uploads()));
  EXPECT_EQ(Listing(Site()), siteBefore) << "nothing may be written outside the uploads either";
  // Two levels above the uploads lies the temporary folder itself, outside the listing of the
  // site. That is where "../../x" would land.
  EXPECT_FALSE(fs::exists(Uploads().parent_path().parent_path() / "x"));
}

// The file name rows get 400, as do bodies that are no complete log form, while another script's
// path gets 404, too much data 413 and an unknown transfer coding 501. The chunked row sends 200
// KiB in pieces of 16 KiB, each below the 64 KiB limit, so the server has to add them up. The
// single huge chunk announces 40000000 in hexadecimal, 1 GiB, and sends almost none of it. A
// length together with chunked coding is refused, since the two could disagree about where the
// body ends.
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
        UploadCase{"OverTheLimit", Upload("big.txt", std::string(100 * 1024, 'x')), 413},
        UploadCase{
            "ChunkedOverTheLimit",
            RawChunkedPost("/Tessaro/php/tessaro.php",
                           {{"co", "log", ""}, {"s", std::string(200 * 1024, 'x'), "big.txt"}},
                           16 * 1024),
            413},
        // The limit holds before the chunk is read: its size line is enough.
        UploadCase{"OneHugeChunk",
                   "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\n"
                   "Content-Type: multipart/form-data; boundary=b\r\n"
                   "Transfer-Encoding: chunked\r\n\r\n40000000\r\n--b\r\n",
                   413},
        UploadCase{"BrokenChunkSize",
                   "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\n"
                   "Content-Type: multipart/form-data; boundary=b\r\n"
                   "Transfer-Encoding: chunked\r\n\r\nzz\r\n",
                   400},
        UploadCase{"LengthAndChunked",
                   "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\n"
                   "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 5\r\n"
                   "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
                   400},
        UploadCase{"UnknownCoding",
                   "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\n"
                   "Content-Type: multipart/form-data; boundary=b\r\n"
                   "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
                   501},
        UploadCase{"FormWithoutItsEnd",
                   [] {
                     // The Content-Length matches this text exactly, so the body arrives whole and
                     // only the form is unfinished: the closing "--b--" is absent. By then the
                     // server has seen part of the file's content, and none of it may stay in the
                     // uploads.
                     const std::string body =
                         "--b\r\nContent-Disposition: form-data; name=\"co\"\r\n\r\nlog\r\n"
                         "--b\r\nContent-Disposition: form-data; name=\"s\"; "
                         "filename=\"x.txt\"\r\n\r\npartial text";
                     return "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\n"
                            "Content-Type: multipart/form-data; boundary=b\r\n"
                            "Content-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body;
                   }(),
                   400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentServerTest, AChunkedUploadIsStoredLikeAnyOther) {
  // 40 KiB stays under the upload limit. With chunks of 1000 bytes the content spans more than 40
  // of them, and their edges have no relation to those of the form's parts.
  const std::string text(40 * 1024, 'c');
  const RawResponse r = SendRaw(
      Port(),
      RawChunkedPost("/Tessaro/php/tessaro.php", {{"co", "log", ""}, {"s", text, "c.txt"}}, 1000));
  EXPECT_EQ(r.status, 200) << r.head;
  EXPECT_EQ(test::ReadFileText(Uploads() / "c.txt"), text);
}

TEST_F(ContentServerTest, AnUploadThatAsksToContinueGetsToSendItsBody) {
  std::string request = Upload("e.txt", "after the go-ahead\n");
  // Splits the ready-made request at the blank line: the head ends at headEnd and the body starts
  // four bytes later.
  const std::size_t headEnd = request.find("\r\n\r\n");
  RawClient client(Port());
  // The head is cut before its last line break, so the added field starts with one and the blank
  // line is written anew. The body is held back until the server answers.
  client.Send(request.substr(0, headEnd) + "\r\nExpect: 100-continue\r\n\r\n");
  ASSERT_TRUE(client.WaitAnswer(10));
  EXPECT_EQ(client.status(), 100) << client.received();
  client.Send(request.substr(headEnd + 4));
  ASSERT_TRUE(client.WaitClosed(10));
  // Searches everything received, because the interim 100 answer comes ahead of the final one.
  EXPECT_NE(client.received().find("HTTP/1.1 200 OK"), std::string::npos) << client.received();
  EXPECT_EQ(test::ReadFileText(Uploads() / "e.txt"), "after the go-ahead\n");
}

// A POST that says nothing of a body has none: it is answered at once, not when the
// server gives up waiting for a body.
TEST_F(ContentServerTest, APostWithoutABodyIsAnsweredAtOnce) {
  RawClient client(Port());
  client.Send(
      "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: multipart/form-data; boundary=b\r\n\r\n");
  ASSERT_TRUE(client.WaitAnswer(10));
  // The status is what tells the two behaviours apart: the server's one second timeout is shorter
  // than the ten seconds waited above, so an answer arriving in time would not prove that it came
  // at once. 400 says the missing form was judged, not that time ran out.
  EXPECT_EQ(client.status(), 400) << client.received();
  EXPECT_TRUE(Listing(Uploads()).empty());
}

TEST_F(ContentServerTest, KeptAliveRequestsAreAnsweredInTurn) {
  RawClient client(Port());
  // All three requests go out in one write, so the server has to keep the bytes it reads beyond
  // the first. The last one asks for the connection to be closed, which is what ends the wait
  // below.
  client.Send(
      "GET /Tessaro/obrazki.manifest HTTP/1.1\r\nHost: x\r\n\r\n"
      "HEAD /Tessaro/obrazki HTTP/1.1\r\nHost: x\r\n\r\n"
      "GET /Tessaro/krowa HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(client.WaitClosed(10));
  const std::string& all = client.received();
  const std::size_t first = all.find("HTTP/1.1 200 OK");
  const std::size_t second = all.find("HTTP/1.1 200 OK", first + 1);
  const std::size_t third = all.find("HTTP/1.1 404 Not Found");
  // find returns npos, the largest value, for a missing answer. A missing first or second one
  // therefore breaks the order by itself, but a missing third would satisfy it and needs its own
  // check.
  EXPECT_TRUE(first < second && second < third && third != std::string::npos) << all;
  EXPECT_NE(all.find("ManifestFileVersion: 0\nCRC: 1\n"), std::string::npos) << all;
  // The HEAD answer may still give the file's length in its head, so the check looks for text from
  // the file's content.
  EXPECT_EQ(all.find("bundle bytes"), std::string::npos) << "a HEAD answer has no body";
}

// Something in the uploads folder under an upload's name that is not a plain file: the
// upload is refused and nothing is written through it.
struct UploadTargetCase {
  const char* name;
  // Puts the obstacle at the path the upload will want, after SetUp has emptied the folder and
  // before the request is sent.
  std::function<void(const fs::path& file)> make;
};

class ContentServerUploadTargetTest : public ContentServerTest,
                                      public ::testing::WithParamInterface<UploadTargetCase> {};

TEST_P(ContentServerUploadTargetTest, IsNotWrittenThrough) {
  const std::string secret = test::ReadFileText(Site() / "secret.txt");
  GetParam().make(Uploads() / "log.txt");
  const RawResponse r = SendRaw(Port(), Upload("log.txt", "evil"));
  // The name itself is acceptable, so this is not a 400: the failure lies in what the server finds
  // in its own folder.
  EXPECT_EQ(r.status, 500) << r.head;
  EXPECT_EQ(test::ReadFileText(Site() / "secret.txt"), secret);
  // The server still answers: nothing blocked it.
  EXPECT_EQ(SendRaw(Port(), RawGet("/Tessaro/obrazki")).status, 200);
}

// Each target goes wrong differently when opened for writing: the link would lead to the secret, a
// fifo without a reader would normally block the server, and a folder cannot be opened for writing
// at all.
INSTANTIATE_TEST_SUITE_P(
    Targets, ContentServerUploadTargetTest,
    ::testing::Values(UploadTargetCase{"LinkOutOfTheFolder",
                                       [](const fs::path& f) {
                                         // The file is site/uploads/log.txt, so two steps up give
                                         // the site folder, where the secret lies.
                                         fs::create_symlink(
                                             f.parent_path().parent_path() / "secret.txt", f);
                                       }},
                      UploadTargetCase{"Fifo", [](const fs::path& f) { mkfifo(f.c_str(), 0644); }},
                      UploadTargetCase{"Folder",
                                       [](const fs::path& f) { fs::create_directories(f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentServerTest, AClientThatStopsHalfWayIsDisconnected) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A receive limit of our own, so that a server that kept the connection open would fail the test
  // and not hang it.
  timeval limit{15, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Ends after a field line, without the blank line that would finish the head.
  const std::string half = "GET /Tessaro/obrazki HTTP/1.1\r\nHost: x\r\n";
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; the default signal
  // would end the whole test program.
  send(fd, half.data(), half.size(), MSG_NOSIGNAL);
  char buffer[256];
  const auto start = std::chrono::steady_clock::now();
  ssize_t n = 0;
  // Reads and drops any answer the server sends before closing. recv returns 0 for an orderly
  // close and -1 when the limit set above runs out, so the last value of n tells which of them
  // ended the loop.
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
  // The list has to grow with each new option that the help should mention; the last entry is the
  // path uploads are posted to.
  for (const char* fragment :
       {"--root", "--uploads", "--listen", "--prefix", "--max-upload", "--uploads-quota", "--cert",
        "--key", "--timeout", "--max-connections", "--max-client-connections", "--workers",
        "/php/tessaro.php"})
    EXPECT_NE(run.output.find(fragment), std::string::npos) << fragment;
}

struct ArgsCase {
  const char* name;
  // "ROOT" and "UP" stand for paths known only at run time and are replaced when they make up the
  // whole argument.
  std::vector<std::string> args;
  const char* errorFragment;
};

class ContentServerBadArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ContentServerBadArgsTest, RefusesToStart) {
  TempFolder folder;
  std::vector<std::string> args;
  // ROOT becomes an existing folder and UP a path inside it that the test does not create. Other
  // arguments pass through unchanged.
  for (const std::string& a : GetParam().args)
    args.push_back(a == "ROOT" ? folder.path.string() : a == "UP" ? (folder / "up").string() : a);
  const ToolRun run = RunTool(TESSARO_CONTENT_SERVER_PATH, args);
  EXPECT_NE(run.exitCode, 0);
  // A non-zero exit alone could come from a different mistake in the same arguments, so the
  // message has to name the expected one.
  EXPECT_NE(run.output.find(GetParam().errorFragment), std::string::npos) << run.output;
}

// Apart from the fault under test, the rows give valid arguments, so that no other check answers
// first. The certificate row listens on port 0, which lets the system pick a free port and rules
// out a clash with a port in use.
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
                 "positive"},
        ArgsCase{
            "ZeroQuota", {"--root", "ROOT", "--uploads", "UP", "--uploads-quota", "0"}, "positive"},
        ArgsCase{"NoConnections",
                 {"--root", "ROOT", "--uploads", "UP", "--max-client-connections", "0"},
                 "between 1 and"},
        ArgsCase{"TooManyWorkers",
                 {"--root", "ROOT", "--uploads", "UP", "--workers", "1000"},
                 "between 1 and 64"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentServerOptionsTest, DefaultsToLoopbackAndTheGamesPrefix) {
  std::string error;
  // The root given here is "/", a folder that exists on every system the test runs on.
  auto options = ContentServerOptions::Parse({"--root", "/", "--uploads", "/tmp/u"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->host, "127.0.0.1");
  EXPECT_EQ(options->EffectivePort(), 8080);
  EXPECT_EQ(options->prefix, "/Tessaro");
  // 16 MiB for one upload, and below it 1 GiB for the uploads together.
  EXPECT_EQ(options->maxUpload, 16u << 20);
  EXPECT_EQ(options->uploadsQuota, 1ull << 30);
  EXPECT_EQ(options->maxConnections, 1024u);
  EXPECT_EQ(options->maxClientConnections, 128u);
  // The slash at the end of the prefix is dropped, so "/Tessaro/IOS/" and "/Tessaro/IOS" mean the
  // same. The brackets keep the colons of an IPv6 address apart from the one before the port, and
  // are not part of the host.
  auto ios = ContentServerOptions::Parse(
      {"--root", "/", "--uploads", "/u", "--prefix", "/Tessaro/IOS/", "--listen", "[::1]:8443"},
      error);
  ASSERT_TRUE(ios.has_value()) << error;
  EXPECT_EQ(ios->prefix, "/Tessaro/IOS");
  EXPECT_EQ(ios->host, "::1");
  EXPECT_EQ(ios->port, 8443);
}

}  // namespace
