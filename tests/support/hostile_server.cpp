/*
 * Answers HTTP requests on loopback, well or badly as the rules say. Start opens the listener and
 * a thread running Accept, which gives each connection a worker running Serve; that reads one
 * request, asks RuleFor what to do, answers and ends the connection. mutex_ guards rules_, open_
 * and workers_, which the test's thread and the server's threads share. Stop sets stopping_ and
 * shuts the sockets down, which wakes blocked threads so that they can be joined.
 */
#include "support/hostile_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>

namespace test {

namespace {

constexpr const char* kPrefix = "/Tessaro/";
// 16384 bytes. Serve checks this before each read, so a request can pass it by less than one
// 4096-byte buffer.
constexpr std::size_t kMaxRequestBytes = 16 << 10;

// A file that cannot be opened gives nullopt, which Serve turns into a 404; an empty file gives an
// empty string and a 200.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 307:
      return "Temporary Redirect";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

// One accepted socket, plain or TLS.
struct HostileServer::Connection {
  // Not closed here: the worker in Accept closes it after Serve has returned, so the TLS shutdown
  // in the destructor still has an open socket.
  int fd = -1;
  SSL* ssl = nullptr;
  ~Connection() {
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
  }
  // Loops because one call may take only part of the data. SSL_write counts in int, so a TLS piece
  // is capped at 1 << 20 bytes. False means the connection is of no more use.
  bool Send(const char* data, std::size_t size) {
    while (size > 0) {
      const long n =
          ssl ? SSL_write(ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 20)))
              : ::send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Send(const std::string& text) { return Send(text.data(), text.size()); }
  long Receive(char* buffer, std::size_t size) {
    return ssl ? SSL_read(ssl, buffer, static_cast<int>(size)) : ::recv(fd, buffer, size, 0);
  }
  // The client has closed its side.
  bool Gone() const {
    // A timeout of 0 makes this a glance that does not block. POLLRDHUP has to be asked for, while
    // POLLHUP and POLLERR are reported anyway.
    pollfd p{fd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
  }
};

HostileServer::HostileServer() = default;

HostileServer::~HostileServer() {
  Stop();
  // Only after Stop, when no worker uses the context any more.
  if (tls_) SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

bool HostileServer::Start(const std::filesystem::path& root, std::string& error,
                          const SelfSignedCertificate* tls, int port) {
  ::signal(SIGPIPE, SIG_IGN);  // a TLS write to a closed client must not end the test
  root_ = root;
  stopping_ = false;
  // The context outlives Stop, so a later Start goes on with the certificate loaded first.
  if (tls && !tls_) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_file(ctx, tls->cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, tls->key.c_str(), SSL_FILETYPE_PEM) != 1) {
      error = "cannot load the TLS certificate";
      if (ctx) SSL_CTX_free(ctx);
      return false;
    }
    tls_ = ctx;
  }
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // SO_REUSEADDR lets a restart on the same port bind while old connections linger in TIME_WAIT.
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 32) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = "cannot listen on loopback";
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    return false;
  }
  // With port 0 the system picks one at bind, and getsockname has put it into address.
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
  return true;
}

void HostileServer::Stop() {
  if (listener_ < 0) return;
  // Set before the shutdown, so that the acceptor, woken with an error, finds the flag and returns
  // instead of accepting again.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  // Once the acceptor is joined no new worker can appear, and the listener's number can be closed
  // without a thread still waiting on it.
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listener_);
  listener_ = -1;
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    // The threads are moved out and joined without the lock: each worker takes mutex_ at its end,
    // so joining under it would deadlock.
    workers.swap(workers_);
  }
  for (std::thread& w : workers) w.join();
}

// Holds for requests looked up from now on; an answer already under way keeps its own copy of the
// rule.
void HostileServer::SetRule(const std::string& path, Rule rule) {
  std::lock_guard lock(mutex_);
  rules_[path] = std::move(rule);
}

void HostileServer::ClearRules() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::string HostileServer::baseUrl() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         "/Tessaro";
}

HostileServer::Rule HostileServer::RuleFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  if (auto it = rules_.find(path); it != rules_.end()) return it->second;
  // The pattern with the longest suffix wins: "*.manifest" over "*".
  const Rule* best = nullptr;
  std::size_t bestLength = 0;
  // For "/Tessaro/obrazki.manifest", "*.manifest" (10 characters) beats "*" (1). Two different
  // patterns of equal length cannot both match one path, so there are no ties.
  for (const auto& [pattern, rule] : rules_)
    if (pattern.starts_with('*') && path.ends_with(pattern.substr(1)) &&
        (!best || pattern.size() > bestLength)) {
      best = &rule;
      bestLength = pattern.size();
    }
  // A default Rule is Kind::Serve, so paths without a rule get their file.
  return best ? *best : Rule{};
}

void HostileServer::Accept() {
  while (!stopping_) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_) return;
      continue;
    }
    // The socket and its thread are recorded under one lock, so Stop never sees one without the
    // other.
    std::lock_guard lock(mutex_);
    open_.push_back(fd);
    workers_.emplace_back([this, fd] {
      Serve(fd);
      std::lock_guard done(mutex_);
      // Removed and closed under the same lock: a closed number can be given out again, and Stop
      // must not shut down a socket that is no longer this one.
      std::erase(open_, fd);
      ::close(fd);
    });
  }
}

void HostileServer::Serve(int fd) {
  Connection c;
  c.fd = fd;
  if (tls_) {
    c.ssl = SSL_new(static_cast<SSL_CTX*>(tls_));
    SSL_set_fd(c.ssl, fd);
    if (SSL_accept(c.ssl) != 1) return;
  }
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
    const long n = c.Receive(buffer, sizeof buffer);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t firstSpace = request.find(' ');
  // With no first space, npos + 1 wraps to 0 and this search finds nothing either, so the check
  // below covers both.
  const std::size_t secondSpace = request.find(' ', firstSpace + 1);
  if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
  // "GET /Tessaro/obrazki?v=2 HTTP/1.1" gives the target "/Tessaro/obrazki?v=2" and the path
  // "/Tessaro/obrazki".
  const std::string target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  // Rules and files go by the path; a query only makes an address different.
  const std::string path = target.substr(0, target.find('?'));
  const Rule rule = RuleFor(path);
  const auto head = [&](int status, std::optional<std::uint64_t> length,
                        const std::string& extra = {}) {
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    // Without a length the client can tell the end of the body only by the connection closing.
    if (length) h += "Content-Length: " + std::to_string(*length) + "\r\n";
    h += extra + "Connection: close\r\n\r\n";
    return c.Send(h);
  };

  using Kind = Rule::Kind;
  std::optional<std::string> file;
  if (rule.kind == Kind::Serve || rule.kind == Kind::Trickle) {
    // Only names directly under the prefix are looked up: "/Tessaro/a/b" gets a 404.
    if (path.starts_with(kPrefix) &&
        path.find('/', std::string(kPrefix).size()) == std::string::npos)
      file = ReadFile(root_ / path.substr(std::string(kPrefix).size()));
    if (!file) {
      head(404, 0);
      return;
    }
  }
  switch (rule.kind) {
    case Kind::Serve:
      if (head(200, file->size())) c.Send(*file);
      return;
    case Kind::Text:
      if (head(200, rule.text.size())) c.Send(rule.text);
      return;
    case Kind::Redirect:
      head(rule.status, 0, "Location: " + rule.text + "\r\n");
      return;
    case Kind::Status:
      head(rule.status, 0);
      return;
    case Kind::Trickle: {
      if (!head(200, file->size())) return;
      // A piece every tick (at least 50 ms apart), so that fast trickles keep their rate.
      const double rate = std::max(rule.bytesPerSecond, 1e-3);
      const double tick = std::max(0.05, 1.0 / rate);
      // At 1000 bytes a second the tick is 0.05 s and a piece 50 bytes; at 1 byte a second it is
      // one byte each second. The lower bound on rate keeps a rate of 0 from dividing by zero.
      const auto piece = static_cast<std::size_t>(std::max(1.0, rate * tick));
      for (std::size_t at = 0; at < file->size(); at += piece) {
        if (!c.Send(file->data() + at, std::min(piece, file->size() - at))) return;
        // The pause is worked out from the rounded piece, so the rate holds: at 30 bytes a second
        // 1.5 becomes 1 byte, followed by 1/30 s.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(piece / rate);
        // Waits in short sleeps so that Stop or a client that leaves ends the trickle soon, even
        // when the pause is long.
        while (std::chrono::steady_clock::now() < until) {
          if (stopping_ || c.Gone()) return;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }
      return;
    }
    case Kind::Endless: {
      if (!head(200, rule.length ? std::optional(rule.length) : std::nullopt)) return;
      const std::string zeros(64 << 10, '\0');
      std::uint64_t sent = 0;
      while (!stopping_ && (rule.length == 0 || sent < rule.length)) {
        // The last piece is cut to the announced length: 100000 goes out as 65536 and then 34464
        // bytes.
        const std::size_t n = rule.length ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                                zeros.size(), rule.length - sent))
                                          : zeros.size();
        if (!c.Send(zeros.data(), n)) return;
        sent += n;
      }
      return;
    }
  }
}

}  // namespace test
