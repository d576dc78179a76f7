/*
 * Drives real transfers through WebRequest against servers on this machine and checks how they
 * end: result, status code, body and error text. The shared fixture keeps one temporary folder, a
 * 3 MB random body and a content server for a whole suite, while each test gets a fresh TestWorld.
 * A test builds a request, sets its handler or limits, calls Send and runs frames until isDone,
 * because the frame loop moves the transfer. The parameterized tables cover plain answers, missing
 * answers and misbehaving servers. The extra CA file is a static setting shared by requests, so
 * tests change it through a guard that resets it.
 */
#include "platform/net/web_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net_test_server.h"
#include "platform/net/download_handler_buffer.h"
#include "platform/net/download_handler_file.h"
#include "platform/net/network_system.h"
#include "support/hostile_server.h"
#include "support/self_signed_certificate.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::WebRequest;
using Result = engine::WebRequestResult;

// Reads in binary so line ends compare byte for byte. A file that cannot be opened gives an empty
// string, which then fails the caller's comparison with the expected text.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A loopback port that nothing listens on.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still zero from the value-initialized address, so the kernel picks a free one and
  // getsockname reads it back. The socket never listens, and closing it leaves the number for a
  // connection that will be refused.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Frames run back to back, but curl's timeouts are real time: give them real time.
bool RunUntilDone(test::TestWorld& world, const WebRequest& request, double seconds = 30) {
  return world.RunUntilReal([&] { return request.isDone(); }, seconds);
}

// Sets the static extra CA file for one scope. The destructor clears it instead of restoring an
// earlier value, so an inner guard would also end the effect of an outer one.
class ExtraCaGuard {
 public:
  explicit ExtraCaGuard(fs::path file) { WebRequest::SetExtraCaFile(std::move(file)); }
  ~ExtraCaGuard() { WebRequest::SetExtraCaFile({}); }
};

class WebRequestTest : public ::testing::Test {
 protected:
  // Runs once per suite. The parameterized fixtures derived from this class are suites of their
  // own, so each of them builds a new folder, body and server in these same static pointers.
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    fs::create_directories(Root());
    WriteRootFile(Root(), "hello.txt", "Dzien dobry\n");
    WriteRootFile(Root(), "empty.bin", "");
    WriteRootFile(Root(), "moved.txt", "Tu jestem\n");
    // The fixed seed gives the same 3,145,728 bytes in each run, so a failed comparison can be
    // repeated.
    std::mt19937 random(7);
    big_ = new std::string(3 << 20, '\0');
    for (char& c : *big_) c = static_cast<char>(random());
    WriteRootFile(Root(), "big.bin", *big_);
    server_ = new test::ContentServerProcess();
    std::string error;
    // FAIL returns from the function it stands in, which works here because this one returns void.
    if (!server_->Start({Root(), Uploads()}, error)) FAIL() << error;
  }
  static void TearDownTestSuite() {
    // The server goes first, while the folder it serves still exists.
    delete server_;
    delete big_;
    delete folder_;
  }

  static fs::path Root() { return folder_->path / "root"; }
  static fs::path Uploads() { return folder_->path / "uploads"; }
  static std::string Url(const std::string& suffix) { return server_->baseUrl() + suffix; }

  // Not static: each test has its own engine and frames. As a fixture member it outlives the
  // requests declared in a test body.
  test::TestWorld world;
  static TempFolder* folder_;
  static std::string* big_;
  static test::ContentServerProcess* server_;
};

TempFolder* WebRequestTest::folder_ = nullptr;
std::string* WebRequestTest::big_ = nullptr;
test::ContentServerProcess* WebRequestTest::server_ = nullptr;

// --- answers of the server ---

struct GetCase {
  const char* name;
  const char* suffix;
  Result result;
  long code;
  const char* body;
  // Compared whole, unlike the fragments in the later tables. It is empty on success and the HTTP
  // status line for a refused answer.
  const char* error;
};

class WebRequestGetTest : public WebRequestTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(WebRequestGetTest, EndsWithTheServersAnswer) {
  const GetCase& c = GetParam();
  auto request = WebRequest::Get(Url(c.suffix));
  request->Send();
  ASSERT_TRUE(RunUntilDone(world, *request));
  EXPECT_EQ(request->result(), c.result) << request->error();
  EXPECT_EQ(request->responseCode(), c.code);
  EXPECT_EQ(request->text(), c.body);
  EXPECT_EQ(request->error(), c.error);
  // Progress tells success, not bytes: the empty file must end at 1 though its body has no bytes,
  // and a 404 must end at 0 even if an error page was sent.
  EXPECT_FLOAT_EQ(request->downloadProgress(), c.result == Result::Success ? 1.0f : 0.0f);
}

// The last argument turns the case name into the test's name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebRequestGetTest,
    ::testing::Values(GetCase{"TextFile", "/hello.txt", Result::Success, 200, "Dzien dobry\n", ""},
                      GetCase{"EmptyFile", "/empty.bin", Result::Success, 200, "", ""},
                      // The error page's text is not the caller's data.
                      GetCase{"MissingFile", "/missing", Result::ProtocolError, 404, "",
                              "HTTP/1.1 404 Not Found"},
                      GetCase{"NameWithASlash", "/a%2Fb", Result::ProtocolError, 400, "",
                              "HTTP/1.1 400 Bad Request"},
                      GetCase{"FolderListing", "/", Result::ProtocolError, 404, "",
                              "HTTP/1.1 404 Not Found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequestTest, SendReturnsAtOnceAndTheAnswerArrivesThroughTheFrames) {
  auto request = WebRequest::Get(Url("/hello.txt"));
  request->Send();
  EXPECT_FALSE(request->isDone());
  // Zero stands for "no status yet", and the same value remains when a request ends without any
  // answer.
  EXPECT_EQ(request->responseCode(), 0);
  // Nothing moves between frames: the transfer advances only when the frame polls it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // 100 ms is ample for a small loopback answer, so a transfer that moved on a background thread
  // would show up as done here.
  EXPECT_FALSE(request->isDone());
  ASSERT_TRUE(RunUntilDone(world, *request));
  EXPECT_EQ(request->text(), "Dzien dobry\n");
}

TEST_F(WebRequestTest, ALargeFileArrivesOverManyFramesWithRisingProgress) {
  auto request = WebRequest::Get(Url("/big.bin"));
  request->Send();
  std::vector<float> seen;
  int frames = 0;
  // The frame cap turns a stuck transfer into a failed result check below instead of an endless
  // loop.
  while (!request->isDone() && frames < 100000) {
    world.RunFrames(1);
    ++frames;
    seen.push_back(request->downloadProgress());
  }
  ASSERT_EQ(request->result(), Result::Success) << request->error();
  // The random body makes a lost, repeated or swapped chunk show up as a difference, which a body
  // of equal bytes would hide.
  EXPECT_TRUE(request->data() == std::vector<std::uint8_t>(big_->begin(), big_->end()));
  EXPECT_GT(frames, 2) << "a 3 MB body should not arrive in one frame";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Sorted order alone would accept 0, 0, 1. This asks for at least one value strictly between, so
  // progress has to be reported while the body is arriving.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; }));
}

TEST_F(WebRequestTest, AFileHandlerKeepsTheBodyOnlyWhenTheRequestSucceeds) {
  const fs::path good = folder_->path / "good.txt";
  const fs::path bad = folder_->path / "bad.txt";
  auto ok = WebRequest::Get(Url("/hello.txt"));
  ok->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(good));
  auto missing = WebRequest::Get(Url("/missing"));
  missing->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(bad));
  // Both are sent before either is awaited, so the two transfers share the same frames and one's
  // failure must not disturb the other.
  ok->Send();
  missing->Send();
  ASSERT_TRUE(RunUntilDone(world, *ok));
  ASSERT_TRUE(RunUntilDone(world, *missing));
  // Both requests are still alive here, so the good file must be complete, and the bad one absent,
  // as soon as isDone is true and not just after destruction.
  EXPECT_EQ(ReadAll(good), "Dzien dobry\n");
  EXPECT_FALSE(fs::exists(bad));
}

// --- no answer ---

struct FailureCase {
  const char* name;
  // A factory instead of a ready request, because the silent port is known only once the test
  // runs. Cases that need no listener ignore the argument.
  std::function<std::unique_ptr<WebRequest>(int silentPort)> make;
  const char* errorFragment;
};

class WebRequestFailureTest : public WebRequestTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebRequestFailureTest, EndsAsAConnectionErrorWithTheReason) {
  // Declared before the request, so it is destroyed after it and the connection stays open and
  // unanswered for the whole wait.
  SilentListener silent;
  auto request = GetParam().make(silent.port());
  request->Send();
  // 20 seconds leaves ample room for the limits of 1 and 0.5 seconds set in the table, so reaching
  // it means the request's own limit did not work.
  ASSERT_TRUE(RunUntilDone(world, *request, 20));
  EXPECT_EQ(request->result(), Result::ConnectionError);
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_NE(request->error().find(GetParam().errorFragment), std::string::npos) << request->error();
}

INSTANTIATE_TEST_SUITE_P(
    NoAnswer, WebRequestFailureTest,
    ::testing::Values(
        FailureCase{"ServerDown",
                    [](int) {
                      // The port is chosen when the case runs, not when the table is built, which
                      // keeps the time between closing it and connecting to it short.
                      return WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) +
                                             "/Tessaro/x");
                    },
                    "Couldn't connect"},
        FailureCase{"StalledServer",
                    [](int port) {
                      auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/x");
                      // The connection is accepted but no byte follows, so the stall limit has to
                      // end the request. The expected text "too slow" tells this limit from the
                      // next case's.
                      r->stallTimeoutSeconds = 1;
                      return r;
                    },
                    "too slow"},
        FailureCase{"WholeRequestTimeout",
                    [](int port) {
                      auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/x");
                      // Same silent server, but here the limit on the whole request must fire, at
                      // a fraction of a second. A value rounded down to whole seconds would become
                      // zero.
                      r->timeoutSeconds = 0.5f;
                      return r;
                    },
                    "timed out"},
        // A URL can never make the game read a local file.
        FailureCase{"LocalFileAddress", [](int) { return WebRequest::Get("file:///etc/hostname"); },
                    "Unsupported protocol"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequestTest, ARequestDestroyedMidTransferLeavesTheSystemClean) {
  auto request = WebRequest::Get(Url("/big.bin"));
  request->Send();
  // Two frames get the transfer going without finishing 3 MB; the count of 1 below confirms that
  // it is still active.
  world.RunFrames(2);
  engine::NetworkSystem* system = world.engine().GetSystem<engine::NetworkSystem>();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->activeCount(), 1u);
  request.reset();
  // No frame runs in between, so the destructor itself must take the request out of the system.
  EXPECT_EQ(system->activeCount(), 0u);
  // Further polls would touch the destroyed request if the system still held a pointer to it.
  world.RunFrames(5);
}

TEST_F(WebRequestTest, ARequestOutlivingItsSystemEndsAsAborted) {
  auto request = WebRequest::Get(Url("/big.bin"));
  {
    // A system of the test's own, passed to Send, so that it can end before the request does. Its
    // destruction must finish the request, as no later poll could.
    engine::NetworkSystem system;
    request->Send(system);
    system.Poll();
  }
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), Result::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
}

// --- uploads ---

engine::MultipartForm LogForm(const std::string& fileName, const std::string& text) {
  engine::MultipartForm form;
  form.AddData("co", "log");
  // The file part is made from text in memory, and the contents come before the file name in the
  // argument list.
  form.AddFile("s", text, fileName, "text/plain; charset=utf-8");
  return form;
}

TEST_F(WebRequestTest, APostedLogIsAppendedToItsFileOnTheServer) {
  // Each post is awaited before the next is sent, which fixes the order of the lines. The uploads
  // folder lasts for the suite, so another test posting to this file name would change the
  // expected contents.
  for (const char* text : {"first line\n", "second line\n"}) {
    auto request = WebRequest::Post(Url("/php/tessaro.php"), LogForm("device_1.txt", text));
    request->Send();
    ASSERT_TRUE(RunUntilDone(world, *request));
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_EQ(request->responseCode(), 200);
  }
  EXPECT_EQ(ReadAll(Uploads() / "device_1.txt"), "first line\nsecond line\n");
}

TEST_F(WebRequestTest, AnUploadOverTheServersLimitIsAProtocolError) {
  TempFolder small;
  fs::create_directories(small.path / "root");
  test::ContentServerProcess limited;
  std::string error;
  test::ContentServerProcess::Options options{small.path / "root", small.path / "uploads"};
  // The limit is a start option, hence a separate server. The 4096 bytes of text alone exceed
  // 1024, whatever the form adds around them.
  options.maxUpload = 1024;
  ASSERT_TRUE(limited.Start(options, error)) << error;
  auto request = WebRequest::Post(limited.baseUrl() + "/php/tessaro.php",
                                  LogForm("big.txt", std::string(4096, 'x')));
  request->Send();
  ASSERT_TRUE(RunUntilDone(world, *request));
  EXPECT_EQ(request->result(), Result::ProtocolError);
  EXPECT_EQ(request->responseCode(), 413);
  EXPECT_FALSE(fs::exists(small.path / "uploads" / "big.txt"));
}

// --- TLS ---

TEST_F(WebRequestTest, ASelfSignedServerIsTrustedOnlyThroughTheExtraCaFile) {
  TempFolder tls;
  test::SelfSignedCertificate certificate;
  std::string error;
  ASSERT_TRUE(certificate.Create(tls.path, error)) << error;
  test::ContentServerProcess secure;
  test::ContentServerProcess::Options options{Root(), tls.path / "uploads"};
  options.cert = certificate.cert;
  options.key = certificate.key;
  ASSERT_TRUE(secure.Start(options, error)) << error;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // proves that TLS is on before the refusal below is taken to mean anything.
  ASSERT_EQ(secure.baseUrl().rfind("https://", 0), 0u) << secure.baseUrl();

  auto refused = WebRequest::Get(secure.baseUrl() + "/hello.txt");
  refused->Send();
  ASSERT_TRUE(RunUntilDone(world, *refused));
  EXPECT_EQ(refused->result(), Result::ConnectionError);
  EXPECT_NE(refused->error().find("certificate"), std::string::npos) << refused->error();

  // Set after the first request was refused, so the setting must apply to requests made later in
  // the same process. A self-signed certificate is its own issuer and can serve as the CA file.
  ExtraCaGuard trusted(certificate.cert);
  auto accepted = WebRequest::Get(secure.baseUrl() + "/hello.txt");
  accepted->Send();
  ASSERT_TRUE(RunUntilDone(world, *accepted));
  EXPECT_EQ(accepted->result(), Result::Success) << accepted->error();
  EXPECT_EQ(accepted->text(), "Dzien dobry\n");
}

TEST_F(WebRequestTest, AnUnreadableExtraCaFileFailsTheRequestInsteadOfTrustingAnything) {
  ExtraCaGuard missing(folder_->path / "no-such-ca.pem");
  auto request = WebRequest::Get(Url("/hello.txt"));
  request->Send();
  // No frame has run: the failure is reported inside Send. The shared server was started without a
  // certificate, so the bad setting fails the request by itself, not through a handshake.
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), Result::ConnectionError);
  EXPECT_NE(request->error().find("no-such-ca.pem"), std::string::npos);
}

// --- hostile servers: trickles, redirects, endless answers ---

// The hostile server over the same files, plain or with TLS, with a rule for `path`; the
// request asks for `path` and is tuned by the case.
struct HostileCase {
  const char* name;
  // Picks the server that gets both the rule and the request. The other one still runs, so a
  // redirect can point at it.
  bool tls;
  const char* path;
  // The rule; `plain` and `secure` are the two servers' base addresses.
  std::function<test::HostileServer::Rule(const std::string& plain, const std::string& secure)>
      rule;
  // May be empty, in which case the request keeps its default limits and handler.
  std::function<void(WebRequest&)> tune;
  Result result;
  const char* bodyOrError;  // the body on success, a part of the error otherwise
};

class HostileAnswerTest : public WebRequestTest,
                          public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileAnswerTest, EndsAsTheGameNeedsIt) {
  const HostileCase& c = GetParam();
  TempFolder tls;
  test::SelfSignedCertificate certificate;
  std::string error;
  ASSERT_TRUE(certificate.Create(tls.path, error)) << error;
  // Set for plain cases too. Without it the TLS cases would end in a certificate error before
  // their redirect was ever seen.
  ExtraCaGuard trusted(certificate.cert);
  test::HostileServer plain, secure;
  ASSERT_TRUE(plain.Start(Root(), error)) << error;
  ASSERT_TRUE(secure.Start(Root(), error, &certificate)) << error;
  test::HostileServer& server = c.tls ? secure : plain;
  // The base address already ends in "/Tessaro", so the rule's key needs that prefix for
  // "/hello.txt" to match. A path without a rule, such as the redirect target moved.txt, is served
  // as a normal file.
  server.SetRule(std::string("/Tessaro") + c.path, c.rule(plain.baseUrl(), secure.baseUrl()));

  auto request = WebRequest::Get(server.baseUrl() + c.path);
  if (c.tune) c.tune(*request);
  request->Send();
  ASSERT_TRUE(RunUntilDone(world, *request, 30)) << "the request never ended";
  EXPECT_EQ(request->result(), c.result) << request->error();
  if (c.result == Result::Success) {
    EXPECT_EQ(request->text(), c.bodyOrError);
  } else {
    EXPECT_NE(request->error().find(c.bodyOrError), std::string::npos) << request->error();
    // A connection error may come after part of the body has arrived, as with the trickled
    // answers, so an empty text is demanded just for the other failures.
    if (c.result != Result::ConnectionError) {
      EXPECT_TRUE(request->text().empty()) << "nothing of a refused answer reaches the caller";
    }
  }
}

using Rule = test::HostileServer;
// Rule is an alias of the server class here, so Rule::Trickle and the others are its static
// makers, not members of the nested Rule type that a case stores.
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileAnswerTest,
    ::testing::Values(
        // The tester's server: a byte a second never tripped a low-speed limit of 1 byte/s.
        HostileCase{
            "OneBytePerSecond", false, "/hello.txt", [](auto&, auto&) { return Rule::Trickle(1); },
            [](WebRequest& r) { r.stallTimeoutSeconds = 1; }, Result::ConnectionError, "too slow"},
        // Never stalled, too slow for its size: 3 MB at 200 KB/s when 1 MB/s (after 4 s
        // of grace) is the least it may have.
        HostileCase{"SlowerThanItsSizeAllows", false, "/big.bin",
                    [](auto&, auto&) { return Rule::Trickle(200e3); },
                    [](WebRequest& r) {
                      // These values produce the 7.0 seconds in the expected error: 1 s to connect
                      // plus 3 s of stall is the grace of 4 s, and 3 MB at 1 MB/s adds 3 s. At 200
                      // KB/s the body would need almost 16 s. The low-speed limit of 1 byte/s
                      // keeps the stall check from firing first. Changing one of them, or the size
                      // of big.bin, changes the expected text.
                      r.connectTimeoutSeconds = 1;
                      r.stallTimeoutSeconds = 3;
                      r.lowSpeedBytesPerSecond = 1;
                      r.minimumBytesPerSecond = 1 << 20;
                    },
                    Result::ConnectionError, "did not arrive within 7.0 seconds"},
        HostileCase{"ARedirectOnTheSameHostIsFollowed",
                    false,
                    "/hello.txt",
                    [](auto&, auto&) { return Rule::Redirect("/Tessaro/moved.txt"); },
                    {},
                    Result::Success,
                    "Tu jestem\n"},
        HostileCase{
            "ARedirectFromHttpsToHttpIsRefused",
            true,
            "/hello.txt",
            [](const std::string& plain, auto&) { return Rule::Redirect(plain + "/moved.txt"); },
            {},
            Result::ProtocolError,
            "it leaves https"},
        HostileCase{"ARedirectToAnotherHostIsRefused",
                    false,
                    "/hello.txt",
                    [](const std::string& plain, auto&) {
                      std::string other = plain;
                      // Scheme, port and machine stay the same and just the spelling of the host
                      // differs, so the host check compares names, not the addresses they lead to.
                      // The 9 is the length of the replaced text.
                      other.replace(other.find("127.0.0.1"), 9, "localhost");
                      return Rule::Redirect(other + "/moved.txt");
                    },
                    {},
                    Result::ProtocolError,
                    "another host"},
        HostileCase{"ARedirectToAnotherPortIsRefused",
                    true,
                    "/hello.txt",
                    [](auto&, const std::string& secure) {
                      std::string other = secure;
                      // Cuts from the last colon, since the first belongs to the scheme: a base
                      // ending in ":4433/Tessaro" then ends in ":1/Tessaro". Scheme and host stay
                      // equal, so the port is the sole reason to refuse. Nothing has to listen on
                      // port 1, as the redirect must not be followed.
                      other.replace(other.rfind(':'), std::string::npos, ":1/Tessaro");
                      return Rule::Redirect(other + "/moved.txt");
                    },
                    {},
                    Result::ProtocolError,
                    "another port"},
        HostileCase{"AHugeAnnouncedAnswerForALimitedBuffer", false, "/hello.txt",
                    [](auto&, auto&) { return Rule::Endless(1536ull << 20); },
                    [](WebRequest& r) {
                      // 1 << 20 is the 1048576 in the expected error, while the rule is given
                      // 1,610,612,736 bytes.
                      r.SetDownloadHandler(
                          std::make_unique<engine::DownloadHandlerBuffer>(1 << 20));
                    },
                    Result::DataProcessingError, "larger than the 1048576 bytes"},
        HostileCase{"AnEndlessUnannouncedAnswerForALimitedBuffer", false, "/hello.txt",
                    [](auto&, auto&) { return Rule::Endless(0); },
                    [](WebRequest& r) {
                      // Same limit, but the rule is given a size of 0, so there is no announced
                      // length to judge by and the buffer must count bytes as they arrive.
                      r.SetDownloadHandler(
                          std::make_unique<engine::DownloadHandlerBuffer>(1 << 20));
                    },
                    Result::DataProcessingError, "larger than the 1048576 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
