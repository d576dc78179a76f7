/*
 * Sets up and tears down the listening side of the server. Start fits the connection limit to the
 * process, opens the folders, loads the TLS files if given, binds one socket and hands it with a
 * shared context to each event loop. Stop joins the running loops before it drops either. Neither
 * takes a lock, so one caller at a time must drive them.
 */
#include "content_server/content_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "content_server/server_context.h"
#include "content_server/server_loop.h"

namespace {

// As many waiting connections as the system allows (it caps this at somaxconn): a class
// whose tablets all start at once must not find the door shut.
constexpr int kBacklog = 4096;

int Listen(const std::string& host, int port, int& boundPort, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    error = "cannot listen on " + host + ":" + service + ": unknown address";
    return -1;
  }
  int fd = -1;
  // A host name may give several addresses; the first that binds and listens ends the search.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    // Nonblocking, since all the loops get this one descriptor: an accept that finds the queue
    // emptied by another returns instead of waiting.
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, kBacklog) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    error = "cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
    return -1;
  }
  // With port 0 the system chooses, so the real port is read back from the socket.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  boundPort = address.ss_family == AF_INET6
                  ? ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port)
                  : ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
  return fd;
}

// Each connection takes a descriptor (and a file being sent, another): the limit on
// connections must fit in what the process may open.
std::size_t FittingConnections(std::size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const auto spare = static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t reserved = 64 + ServerContext::kRefusals;
  // With a reserve of 100, say, a limit of 1024 leaves (1024 - 100) / 2 = 462 connections, and one
  // of 200 or less leaves 1.
  if (spare <= reserved * 2) return 1;
  return std::min(wanted, (spare - reserved) / 2);
}

}  // namespace

struct ContentServer::Impl {
  ContentServerOptions options;
  AccessLog accessLog;
  std::unique_ptr<ServerContext> context;
  std::vector<std::unique_ptr<ServerLoop>> loops;
  int listenFd = -1;
  int port = -1;
};

ContentServer::ContentServer(ContentServerOptions options, AccessLog accessLog)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->accessLog = std::move(accessLog);
}

ContentServer::~ContentServer() { Stop(); }

bool ContentServer::Start(std::string& error) {
  Impl& s = *impl_;
  if (s.context) {
    error = "already started";
    return false;
  }
  ContentServerOptions options = s.options;
  options.maxConnections = FittingConnections(options.maxConnections);
  auto context = std::make_unique<ServerContext>(options, s.accessLog);
  if (!context->root.Open(options.root, error) ||
      !context->uploads.Open(options.uploads, options.uploadsQuota, error))
    return false;
  if (options.tls()) {
    context->tls = std::make_unique<TlsContext>();
    if (!context->tls->Load(options.cert, options.key, error)) return false;
  }
  s.listenFd = Listen(options.host, options.EffectivePort(), s.port, error);
  if (s.listenFd < 0) return false;
  // Kept only once the socket listens: a Start that failed earlier leaves no context behind and
  // may be tried again.
  s.context = std::move(context);

  int workers = options.workers;
  // hardware_concurrency may answer 0 when the count is unknown; the clamp makes that 1, and 16
  // cores become 4.
  if (workers <= 0)
    workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  for (int i = 0; i < workers; ++i) {
    auto loop = std::make_unique<ServerLoop>(*s.context, s.listenFd);
    if (!loop->Start(error)) {
      Stop();
      return false;
    }
    s.loops.push_back(std::move(loop));
  }
  return true;
}

void ContentServer::Stop() {
  Impl& s = *impl_;
  // Every loop is told before the first is joined, so they wind down side by side. A second Stop
  // finds nothing left to do, which lets the destructor call it too.
  for (auto& loop : s.loops) loop->RequestStop();
  for (auto& loop : s.loops) loop->Join();
  s.loops.clear();
  if (s.listenFd >= 0) close(s.listenFd);
  s.listenFd = -1;
  s.context.reset();
}

int ContentServer::port() const { return impl_->port; }

std::string ContentServer::baseUrl() const {
  const Impl& s = *impl_;
  std::string host = s.options.host;
  // An IPv6 host needs brackets in a URL to keep its colons apart from the port: ::1 becomes
  // [::1].
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return std::string(s.options.tls() ? "https://" : "http://") + host + ":" +
         std::to_string(s.port) + s.options.prefix;
}
