/*
 * Plays an HTTP client over one loopback TCP socket and stores what the server sends. Everything
 * read goes through Poll, which appends to one buffer and records the close; the two waits call it
 * in a loop and sleep in poll() between calls, and the status is parsed from the same buffer.
 * After a failed connect the descriptor is -1 and Poll reports the connection as closed.
 */
#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

RawClient::RawClient(int port, const std::string& from, int receiveBuffer) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before connect, because the TCP window scale is agreed in the handshake.
  if (receiveBuffer > 0)
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &source.sin_addr);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to `from` with port 0 lets the system pick the port while the server sees that
  // address.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
      connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawClient::~RawClient() {
  if (fd_ >= 0) close(fd_);
}

void RawClient::SetReceiveGuard(double seconds) {
  timeval limit{static_cast<time_t>(seconds), 0};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

void RawClient::Send(const std::string& bytes) {
  if (fd_ >= 0 && !closed_) send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool RawClient::Poll() {
  if (fd_ < 0 || closed_) return true;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      received_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    closed_ = true;  // an orderly close, or a reset
    return true;
  }
}

bool RawClient::WaitClosed(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!Poll()) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    pollfd p{fd_, POLLIN, 0};
    // Rounded up: 0.4 ms left would otherwise become a timeout of 0 and the loop would spin.
    poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  return true;
}

bool RawClient::WaitAnswer(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const bool closedNow = Poll();
    // Looked at before the close, so an answer followed at once by a close still counts.
    if (received_.find("\r\n\r\n") != std::string::npos) return true;
    if (closedNow) return false;
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    pollfd p{fd_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
}

int RawClient::status() const {
  if (received_.rfind("HTTP/1.1 ", 0) != 0) return 0;
  return std::atoi(received_.c_str() + 9);
}
