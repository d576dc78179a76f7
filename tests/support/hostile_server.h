// A web server on loopback that misbehaves on purpose, for tests of a game that must
// survive bad networks and bad content. It serves the files of a folder under a prefix
// ("/Tessaro/obrazki" is <root>/obrazki), like the content server, and for chosen paths it
// instead trickles, answers with other text, redirects, answers with a status, or sends
// an endless body. Plain HTTP, or TLS with a certificate the test made. It runs on its own
// threads, so its answers take real time whatever the game's frames do.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/self_signed_certificate.h"

namespace test {

class HostileServer {
 public:
  struct Rule {
    enum class Kind {
      Serve,     // the file, as a good server would
      Trickle,   // the file's length announced, then its bytes at bytesPerSecond
      Text,      // 200 with `text` as the body
      Redirect,  // `status` (302) with Location: `text`
      Status,    // `status` with an empty body
      Endless,   // 200 and zeros as fast as the client reads; `length` announced unless 0
    };
    Kind kind = Kind::Serve;
    std::string text;
    int status = 302;
    double bytesPerSecond = 1;
    std::uint64_t length = 0;
  };
  static Rule Serve() { return {}; }
  static Rule Trickle(double bytesPerSecond = 1) {
    return {Rule::Kind::Trickle, {}, 0, bytesPerSecond};
  }
  static Rule Text(std::string body) { return {Rule::Kind::Text, std::move(body)}; }
  static Rule Redirect(std::string location, int status = 302) {
    return {Rule::Kind::Redirect, std::move(location), status};
  }
  static Rule Status(int status) { return {Rule::Kind::Status, {}, status}; }
  static Rule Endless(std::uint64_t announcedLength) {
    return {Rule::Kind::Endless, {}, 0, 0, announcedLength};
  }

  HostileServer();
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  // Listens on a free loopback port (or `port`), serving `root` under "/Tessaro"; with
  // `tls`, over TLS with that certificate. False with `error` when it cannot.
  bool Start(const std::filesystem::path& root, std::string& error,
             const SelfSignedCertificate* tls = nullptr, int port = 0);
  // Closes every connection (trickles end) and stops listening.
  void Stop();

  // A rule for one path ("/Tessaro/obrazki.manifest"), or for every path ending in
  // `suffix` when the path starts with '*' ("*.manifest", "*" for all). An exact path
  // wins over a pattern, a longer pattern over a shorter one.
  void SetRule(const std::string& path, Rule rule);
  void ClearRules();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT/Tessaro" (https with TLS).
  std::string baseUrl() const;

 private:
  struct Connection;
  void Accept();
  void Serve(int fd);
  Rule RuleFor(const std::string& path) const;

  std::filesystem::path root_;
  void* tls_ = nullptr;  // SSL_CTX*
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<int> open_;  // sockets of running connections
  std::map<std::string, Rule> rules_;
};

}  // namespace test
