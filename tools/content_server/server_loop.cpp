#include "content_server/server_loop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "content_server/server_context.h"

namespace {

// Markers in epoll's data for the two descriptors that are not connections.
char listenMarker;
char wakeMarker;

// "192.168.1.20", "::1"; an IPv4 client of an IPv6 socket as plain IPv4.
std::string AddressOf(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
      inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &a, text, sizeof text);
    }
  }
  return text;
}

constexpr auto kStopGrace = std::chrono::seconds(1);
// One connection per wake-up, as nginx does: with EPOLLEXCLUSIVE an idle loop is woken for
// the next one, so a burst spreads over the loops instead of piling onto the first.
constexpr int kAcceptsPerWake = 1;

}  // namespace

ServerLoop::ServerLoop(ServerContext& context, int listenFd)
    : context_(context), listenFd_(listenFd) {}

ServerLoop::~ServerLoop() {
  RequestStop();
  Join();
  entries_.clear();
  if (epollFd_ >= 0) close(epollFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool ServerLoop::Start(std::string& error) {
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epollFd_ < 0 || wakeFd_ < 0) {
    error = std::string("cannot make an event loop: ") + std::strerror(errno);
    return false;
  }
  epoll_event wake{};
  wake.events = EPOLLIN;
  wake.data.ptr = &wakeMarker;
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake);
  ListenFor(true);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ServerLoop::RequestStop() {
  if (stopRequested_.exchange(true) || wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    // The counter is full: the loop has been woken already.
  }
}

void ServerLoop::Join() {
  if (thread_.joinable()) thread_.join();
}

void ServerLoop::ListenFor(bool on) {
  if (on == listening_) return;
  if (on) {
    epoll_event event{};
    // Each new connection wakes one loop, not all of them.
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.ptr = &listenMarker;
    if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event) != 0) {
      event.events = EPOLLIN;
      epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
    }
  } else {
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
  }
  listening_ = on;
}

int ServerLoop::WaitMilliseconds(Clock::time_point now) const {
  if (!again_.empty()) return 0;
  Clock::time_point next = Clock::time_point::max();
  if (!timers_.empty()) next = timers_.begin()->first;
  if (!listening_ && !stopping_ && resumeAccepting_ != Clock::time_point{})
    next = std::min(next, resumeAccepting_);
  if (stopping_) next = std::min(next, stopBy_);
  if (next == Clock::time_point::max()) return 1000;
  if (next <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
  return static_cast<int>(std::min<long long>(ms, 1000));
}

void ServerLoop::Run() {
  // sendfile() and OpenSSL's writes to a client that has gone raise SIGPIPE, which would end
  // the process: blocked on this thread, they only make the write fail with EPIPE.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  std::vector<epoll_event> events(256);
  for (;;) {
    Clock::time_point now = Clock::now();
    if (stopRequested_ && !stopping_) {
      stopping_ = true;
      stopBy_ = now + kStopGrace;
      ListenFor(false);
      std::vector<Connection*> all;
      for (auto& [connection, entry] : entries_) all.push_back(connection);
      for (Connection* connection : all) {
        connection->Stop();
        Update(connection);
      }
    }
    if (stopping_ && (entries_.empty() || now >= stopBy_)) break;

    const int n =
        epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()), WaitMilliseconds(now));
    now = Clock::now();
    for (int i = 0; i < n; ++i) {
      void* tag = events[i].data.ptr;
      if (tag == &wakeMarker) {
        std::uint64_t count = 0;
        if (read(wakeFd_, &count, sizeof count) < 0) {
          // Nothing to read: another wake-up took it.
        }
        continue;
      }
      if (tag == &listenMarker) {
        if (!stopping_) Accept(now);
        continue;
      }
      auto* connection = static_cast<Connection*>(tag);
      if (!entries_.count(connection)) continue;
      connection->Drive(now);
      Update(connection);
    }

    // Work the sockets will not announce: input already read, a fair share used up.
    std::vector<Connection*> again;
    again.swap(again_);
    for (Connection* connection : again) {
      if (!entries_.count(connection)) continue;
      connection->Drive(now);
      Update(connection);
    }

    while (!timers_.empty() && timers_.begin()->first <= now) {
      Connection* connection = timers_.begin()->second;
      timers_.erase(timers_.begin());
      auto it = entries_.find(connection);
      if (it == entries_.end()) continue;
      it->second.timed = false;
      connection->Expire(now);
      Update(connection);
    }

    if (!listening_ && !stopping_ && resumeAccepting_ != Clock::time_point{} &&
        now >= resumeAccepting_) {
      resumeAccepting_ = {};
      ListenFor(true);
    }
  }
  for (auto& [connection, entry] : entries_) {
    if (entry.timed) timers_.erase({entry.timerAt, connection});
  }
  entries_.clear();
  timers_.clear();
}

void ServerLoop::Accept(Clock::time_point now) {
  for (int i = 0; i < kAcceptsPerWake; ++i) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: the connections waiting stay in the backlog a moment.
        ListenFor(false);
        resumeAccepting_ = now + std::chrono::milliseconds(100);
      }
      return;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::string client = AddressOf(address);
    const ConnectionLimits::Admission admission = context_.limits.Admit(client);
    if (admission == ConnectionLimits::Admission::Dropped) {
      close(fd);
      continue;
    }
    Add(fd, std::move(client), admission, now);
  }
}

void ServerLoop::Add(int fd, std::string client, ConnectionLimits::Admission admission,
                     Clock::time_point now) {
  auto connection = std::make_unique<Connection>(context_, fd, std::move(client), admission, now);
  Connection* raw = connection.get();
  Entry& entry = entries_[raw];
  entry.connection = std::move(connection);
  epoll_event event{};
  event.events = raw->events();
  event.data.ptr = raw;
  if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) {
    entries_.erase(raw);
    return;
  }
  entry.events = event.events;
  // A request that came with the connection is read at once.
  raw->Drive(now);
  Update(raw);
}

void ServerLoop::Update(Connection* connection) {
  auto it = entries_.find(connection);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  if (connection->finished()) {
    if (entry.timed) timers_.erase({entry.timerAt, connection});
    // Closing the descriptor removes it from epoll.
    entries_.erase(it);
    return;
  }
  if (connection->events() != entry.events) {
    epoll_event event{};
    event.events = connection->events();
    event.data.ptr = connection;
    // The descriptor is the socket's; epoll finds it through the registered pointer.
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, connection->fd(), &event);
    entry.events = event.events;
  }
  const Clock::time_point deadline = connection->deadline();
  if (!entry.timed || deadline < entry.timerAt) {
    if (entry.timed) timers_.erase({entry.timerAt, connection});
    timers_.insert({deadline, connection});
    entry.timed = true;
    entry.timerAt = deadline;
  }
  if (connection->again()) again_.push_back(connection);
}
