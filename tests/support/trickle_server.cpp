/*
 * Answers HTTP requests with a header that promises a large body, then sends that body one byte
 * per interval. Start opens the listening socket and launches one thread, where Serve polls the
 * listener and all clients together. Each client first collects its request, then switches to
 * answering and stays there until it closes or the server stops. The stop flag and the request
 * counter are atomic because the owner's thread uses them while Serve runs.
 */
#include "support/trickle_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace test {

namespace {

// Far more than is ever sent, so that the body is never complete.
constexpr const char* kHeader =
    "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
    "Content-Length: 100000000\r\n\r\n";

// One connection's state. An fd of -1 marks a closed client, which is erased only after the round,
// so indices keep matching the poll list.
struct Client {
  int fd = -1;
  std::string request;
  bool answering = false;  // the header went out; the body trickles
  std::chrono::steady_clock::time_point nextByte;
};

}  // namespace

TrickleServer::TrickleServer(std::chrono::milliseconds interval) : interval_(interval) {}

TrickleServer::~TrickleServer() { Stop(); }

// The port is left at 0, so the system picks a free one and getsockname reads it back for port_.
// The error text is built before close, which could change errno.
bool TrickleServer::Start(std::string& error) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listenFd_ < 0 ||
      bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 16) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = std::string("the trickling server cannot listen: ") + std::strerror(errno);
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  port_ = ntohs(address.sin_port);
  stop_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// The thread is joined before the socket closes, so Serve never polls a closed descriptor. A
// second call, or one without Start, finds nothing to join or close.
void TrickleServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
}

std::string TrickleServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void TrickleServer::Serve() {
  using Clock = std::chrono::steady_clock;
  std::vector<Client> clients;
  while (!stop_) {
    std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    // A short wait, so that Stop() and the next byte come on time (milliseconds).
    poll(fds.data(), fds.size(), 10);
    if (fds[0].revents & POLLIN) {
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) clients.push_back({fd, {}, false, {}});
    }
    const auto now = Clock::now();
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      bool closed = false;
      // Entry 0 is the listener, so client i sits at i + 1. A client accepted in this round has no
      // entry yet and is read in the next one.
      if (i + 1 < fds.size() && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[4096];
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero means the peer closed. Reading goes on while answering, with the bytes dropped, so
        // that a leaving client is noticed.
        if (n <= 0) closed = true;
        if (n > 0 && !c.answering) c.request.append(buffer, static_cast<std::size_t>(n));
      }
      if (!closed && !c.answering && c.request.find("\r\n\r\n") != std::string::npos) {
        closed = send(c.fd, kHeader, std::strlen(kHeader), MSG_NOSIGNAL) < 0;
        c.answering = true;
        c.nextByte = now + interval_;
        ++requests_;
      }
      if (!closed && c.answering && now >= c.nextByte) {
        // A full send buffer (EAGAIN) only skips this byte; other errors end the connection.
        closed = send(c.fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN;
        // Counted from the due time, not from now, so delays do not add up: at 1000 ms, a byte
        // sent at 1008 is still followed by one due at 2000.
        c.nextByte += interval_;
      }
      if (closed) {
        close(c.fd);
        c.fd = -1;
      }
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
  }
  for (const Client& c : clients) close(c.fd);
}

}  // namespace test
