/*
 * Keeps a set of unfinished GET requests open from a background thread for as long as the object
 * lives. Run opens the connections, then about once a second checks each one and either sends it
 * another header field or replaces it. The owner's thread shares only the two atomics with it:
 * stop_ to end the loop and cutOff_ to read the count.
 */
#include "server/slow_clients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

SlowClients::SlowClients(int port, int count, std::string path)
    : port_(port), count_(count), path_(std::move(path)), thread_([this] { Run(); }) {}

SlowClients::~SlowClients() {
  stop_ = true;
  thread_.join();
}

int SlowClients::Connect() const {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // No blank line ends this head, so the server keeps waiting for more fields.
  const std::string start = "GET " + path_ + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  send(fd, start.data(), start.size(), MSG_NOSIGNAL);
  return fd;
}

void SlowClients::Run() {
  std::vector<int> fds(static_cast<std::size_t>(count_), -1);
  for (int& fd : fds) fd = Connect();
  auto next = std::chrono::steady_clock::now();
  while (!stop_) {
    next += std::chrono::seconds(1);
    for (int& fd : fds) {
      // A closed connection (the server gave up on it) is noticed here and made again.
      char buffer[4096];
      // A connect that failed is tried again each round but does not count as cut off.
      bool closed = fd < 0;
      while (!closed) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) continue;
        // 0 means the server closed the connection; EAGAIN only that nothing is waiting to be
        // read.
        closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
      }
      if (closed) {
        if (fd >= 0) {
          close(fd);
          ++cutOff_;
        }
        fd = Connect();
        continue;
      }
      static const std::string kField = "X-Slow: 1\r\n";
      send(fd, kField.data(), kField.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    while (!stop_ && std::chrono::steady_clock::now() < next) poll(nullptr, 0, 50);
  }
  for (int fd : fds)
    if (fd >= 0) close(fd);
}
