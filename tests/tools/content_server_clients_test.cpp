// The real tessaro-content-server with many clients at once: slow and idle ones (plain
// and TLS), more than the limits allow, a whole class arriving in the same instant, and
// uploads that fill the folder. Each test starts its own server with the settings it
// needs.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "raw_client.h"
#include "raw_http.h"
#include "support/bundle_source.h"
#include "support/content_server_process.h"
#include "support/self_signed_certificate.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Guards against a hang only; nothing is measured against them.
constexpr double kGuardSeconds = 20;

class ServerWithClients : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder.path / "root");
    test::WriteFileText(folder.path / "root" / "obrazki.manifest", "CRC: 1\n");
  }
  // Starts the server with `args` beyond the folders.
  void Start(std::vector<std::string> args, int timeoutSeconds = 10,
             const test::SelfSignedCertificate* tls = nullptr) {
    test::ContentServerProcess::Options options{folder.path / "root", folder.path / "uploads"};
    options.timeoutSeconds = timeoutSeconds;
    options.extraArgs = std::move(args);
    if (tls) {
      options.cert = tls->cert;
      options.key = tls->key;
    }
    std::string error;
    ASSERT_TRUE(server.Start(options, error, TESSARO_CONTENT_SERVER_PATH)) << error;
  }
  int Port() const { return server.port(); }
  RawResponse Manifest() { return SendRaw(Port(), RawGet("/Tessaro/obrazki.manifest")); }

  TempFolder folder;
  test::ContentServerProcess server;
};

// --- slow clients ---

struct SlowCase {
  const char* name;
  std::string start;    // sent once
  std::string trickle;  // then again and again, a little at a time
};

class SlowClientTest : public ServerWithClients, public ::testing::WithParamInterface<SlowCase> {};

// Twenty clients trickle a request (far more than a worker pool of threads would hold).
// A well-behaved client is answered while they all still trickle, and every one of them
// is cut off with 408 however steadily it keeps sending.
TEST_P(SlowClientTest, NeverKeepsOthersWaitingAndIsCutOff) {
  Start({}, /*timeoutSeconds=*/3);
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawClient>(Port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->Send(GetParam().start);
  }
  const RawResponse served = Manifest();
  EXPECT_EQ(served.status, 200);
  for (auto& client : slow)
    EXPECT_FALSE(client->Poll()) << "answered only after the slow clients were gone";

  const auto until = Clock::now() + std::chrono::duration<double>(kGuardSeconds);
  bool allClosed = false;
  while (!allClosed && Clock::now() < until) {
    allClosed = true;
    for (auto& client : slow) {
      client->Send(GetParam().trickle);
      allClosed = client->Poll() && allClosed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  for (auto& client : slow) {
    EXPECT_TRUE(client->closed());
    EXPECT_EQ(client->status(), 408) << client->received();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trickles, SlowClientTest,
    ::testing::Values(
        SlowCase{"HeaderLines", "GET /Tessaro/obrazki.manifest HTTP/1.1\r\n", "X-Slow: 1\r\n"},
        SlowCase{"Bytes", "G", "E"},
        SlowCase{"UploadBody",
                 "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\n"
                 "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 100000\r\n\r\n"
                 "--b\r\nContent-Disposition: form-data; name=\"co\"\r\n\r\nlog\r\n--b\r\n"
                 "Content-Disposition: form-data; name=\"s\"; filename=\"slow.txt\"\r\n\r\n",
                 "slow line\n"},
        SlowCase{"ChunkedUploadBody",
                 "POST /Tessaro/php/tessaro.php HTTP/1.1\r\nHost: x\r\n"
                 "Content-Type: multipart/form-data; boundary=b\r\n"
                 "Transfer-Encoding: chunked\r\n\r\n",
                 "4\r\nabcd\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A TLS client that connects and then does nothing (or shakes hands and then does
// nothing) holds no one up either.
TEST_F(ServerWithClients, IdleTlsConnectionsKeepNoOneWaiting) {
  test::SelfSignedCertificate certificate;
  std::string error;
  ASSERT_TRUE(certificate.Create(folder.path, error)) << error;
  Start({}, /*timeoutSeconds=*/5, &certificate);

  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 20; ++i) idle.push_back(std::make_unique<RawClient>(Port()));
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  ASSERT_TRUE(SSL_CTX_load_verify_locations(ctx, certificate.cert.c_str(), nullptr));
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  std::vector<std::pair<std::unique_ptr<RawClient>, SSL*>> shook;
  // A TLS GET, blocking, with the receive guard of the socket.
  auto tlsGet = [&](RawClient& client, bool request) -> std::string {
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, client.fd());
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
    std::string answer;
    if (SSL_connect(ssl) == 1 && request) {
      const std::string get = RawGet("/Tessaro/obrazki.manifest");
      SSL_write(ssl, get.data(), static_cast<int>(get.size()));
      char buffer[4096];
      int n = 0;
      while ((n = SSL_read(ssl, buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    if (request) {
      SSL_free(ssl);
    } else {
      shook.back().second = ssl;
    }
    return answer;
  };
  for (int i = 0; i < 20; ++i) {
    shook.emplace_back(std::make_unique<RawClient>(Port()), nullptr);
    tlsGet(*shook.back().first, false);
  }

  RawClient real(Port());
  real.SetReceiveGuard(kGuardSeconds);
  const std::string answer = tlsGet(real, true);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK", 0), 0u) << answer;
  EXPECT_NE(answer.find("CRC: 1\n"), std::string::npos) << answer;
  for (auto& client : idle) EXPECT_FALSE(client->Poll()) << "answered only after idle ones left";

  // Then the idle ones are closed by the server.
  for (auto& client : idle) EXPECT_TRUE(client->WaitClosed(kGuardSeconds));
  for (auto& [client, ssl] : shook) {
    EXPECT_TRUE(client->WaitClosed(kGuardSeconds));
    SSL_free(ssl);
  }
  SSL_CTX_free(ctx);
}

// --- limits on connections ---

// A connection that has been answered once and stays open: the server has counted it.
std::unique_ptr<RawClient> KeptAlive(int port, const std::string& from) {
  auto client = std::make_unique<RawClient>(port, from);
  client->Send("GET /Tessaro/obrazki.manifest HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(client->WaitAnswer(kGuardSeconds));
  EXPECT_EQ(client->status(), 200) << client->received();
  return client;
}

TEST_F(ServerWithClients, OneAddressCannotTakeEveryPlace) {
  Start({"--max-client-connections", "3", "--max-connections", "100"}, /*timeoutSeconds=*/10);
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 3; ++i) held.push_back(KeptAlive(Port(), "127.0.0.1"));
  RawClient fourth(Port());
  fourth.Send(RawGet("/Tessaro/obrazki.manifest"));
  ASSERT_TRUE(fourth.WaitClosed(kGuardSeconds));
  EXPECT_EQ(fourth.status(), 429) << fourth.received();
  EXPECT_NE(fourth.received().find("Retry-After:"), std::string::npos);

  RawClient other(Port(), "127.0.0.2");
  other.Send(RawGet("/Tessaro/obrazki.manifest"));
  ASSERT_TRUE(other.WaitClosed(kGuardSeconds));
  EXPECT_EQ(other.status(), 200) << "another device is not limited by this one";

  held.pop_back();  // a place comes free
  const auto until = Clock::now() + std::chrono::duration<double>(kGuardSeconds);
  int status = 0;
  while (status != 200 && Clock::now() < until) {
    status = Manifest().status;  // the server sees the close a moment later
    if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(status, 200);
}

TEST_F(ServerWithClients, AFullServerSaysSo) {
  Start({"--max-connections", "3"}, /*timeoutSeconds=*/10);
  std::vector<std::unique_ptr<RawClient>> held;
  for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
    held.push_back(KeptAlive(Port(), from));
  RawClient late(Port(), "127.0.0.5");
  late.Send(RawGet("/Tessaro/obrazki.manifest"));
  ASSERT_TRUE(late.WaitClosed(kGuardSeconds));
  EXPECT_EQ(late.status(), 503) << late.received();
  const std::string log = server.Output();
  EXPECT_NE(log.find("127.0.0.5 - - ["), std::string::npos) << log;
}

// A class whose tablets all start the game at once: 300 connections arrive together and
// every one is answered. Each connection may send its SYN only twice, so a connection
// the listen queue has no room for fails instead of quietly trying again later.
TEST_F(ServerWithClients, AClassArrivingAtOnceIsAllAnswered) {
  Start({"--max-client-connections", "1000"});
  constexpr int kClients = 300;
  std::vector<int> fds;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < kClients; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int retries = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_SYNCNT, &retries, sizeof retries);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fds.push_back(fd);
  }
  const std::string request = RawGet("/Tessaro/obrazki.manifest");
  std::vector<std::string> answers(kClients);
  std::vector<bool> sent(kClients, false), done(kClients, false);
  int finished = 0;
  const auto until = Clock::now() + std::chrono::duration<double>(kGuardSeconds);
  while (finished < kClients && Clock::now() < until) {
    std::vector<pollfd> polls;
    for (int i = 0; i < kClients; ++i)
      if (!done[i]) polls.push_back({fds[i], static_cast<short>(sent[i] ? POLLIN : POLLOUT), 0});
    poll(polls.data(), polls.size(), 100);
    for (const pollfd& p : polls) {
      const int i = static_cast<int>(std::find(fds.begin(), fds.end(), p.fd) - fds.begin());
      if (p.revents == 0) continue;
      if (!sent[i] && (p.revents & POLLOUT)) {
        sent[i] = send(p.fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(request.size());
        if (!sent[i]) {
          done[i] = true;
          ++finished;
        }
        continue;
      }
      char buffer[4096];
      const ssize_t n = recv(p.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        answers[i].append(buffer, static_cast<std::size_t>(n));
      } else {
        done[i] = true;
        ++finished;
      }
    }
  }
  int answered = 0;
  for (int i = 0; i < kClients; ++i) {
    if (answers[i].rfind("HTTP/1.1 200 OK", 0) == 0) ++answered;
    close(fds[i]);
  }
  EXPECT_EQ(answered, kClients);
}

// A tablet that leaves in the middle of a download (the child closed the game) ends only
// its own connection.
TEST_F(ServerWithClients, AClientLeavingMidDownloadEndsOnlyItsConnection) {
  test::WriteFileText(folder.path / "root" / "textures", std::string(32 << 20, 't'));
  Start({});
  for (int i = 0; i < 3; ++i) {
    RawClient leaving(Port(), "127.0.0.1", 4096);
    leaving.Send(RawGet("/Tessaro/textures"));
    ASSERT_TRUE(leaving.WaitAnswer(kGuardSeconds));
    // Closed with unread bytes: the server's next writes meet a reset connection.
  }
  EXPECT_EQ(Manifest().status, 200);
}

// --- the uploads folder's quota ---

TEST_F(ServerWithClients, UploadsStopAtTheFoldersQuota) {
  fs::create_directories(folder.path / "uploads");
  test::WriteFileText(folder.path / "uploads" / "old.txt", std::string(4000, 'o'));
  Start({"--uploads-quota", "10000"});
  auto upload = [&](const std::string& name, std::size_t bytes) {
    return SendRaw(Port(), RawPost("/Tessaro/php/tessaro.php",
                                   {{"co", "log", ""}, {"s", std::string(bytes, 'n'), name}}))
        .status;
  };
  EXPECT_EQ(upload("a.txt", 5000), 200);
  // 4000 + 5000 held: 2000 more do not fit, with the folder's old file counted.
  EXPECT_EQ(upload("a.txt", 2000), 507);
  EXPECT_EQ(fs::file_size(folder.path / "uploads" / "a.txt"), 5000u) << "nothing half-stored";
  EXPECT_EQ(upload("b.txt", 2000), 507);
  EXPECT_FALSE(fs::exists(folder.path / "uploads" / "b.txt"));
  // Old logs cleared away make room again.
  fs::remove(folder.path / "uploads" / "old.txt");
  EXPECT_EQ(upload("b.txt", 2000), 200);
  EXPECT_EQ(fs::file_size(folder.path / "uploads" / "b.txt"), 2000u);
}

// The server's peak memory (VmHWM) in bytes.
std::uint64_t PeakMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// A large upload, chunked or not, goes to the disk as it arrives: the server's memory does
// not grow with it.
TEST_F(ServerWithClients, ALargeUploadIsNotHeldInMemory) {
  constexpr std::size_t kUpload = 48u << 20;
  Start({"--max-upload", std::to_string(kUpload + 4096)});
  const std::uint64_t before = PeakMemory(server.pid());
  ASSERT_GT(before, 0u);
  std::string text(kUpload, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  const RawResponse r =
      SendRaw(Port(), RawChunkedPost("/Tessaro/php/tessaro.php",
                                     {{"co", "log", ""}, {"s", text, "large.txt"}}, 1 << 20));
  EXPECT_EQ(r.status, 200) << r.head;
  EXPECT_EQ(fs::file_size(folder.path / "uploads" / "large.txt"), kUpload);
  const std::uint64_t after = PeakMemory(server.pid());
  // The kernel's peak can read lower than before when pages went to swap meanwhile.
  const std::uint64_t growth = after > before ? after - before : 0;
  EXPECT_LT(growth, kUpload / 4) << before << " bytes at first, " << after << " at most";
}

}  // namespace
