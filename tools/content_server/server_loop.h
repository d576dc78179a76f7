// One thread of the content server: an epoll loop over its share of the connections. The
// loops share the listening socket (each new connection wakes one of them) and nothing
// else but the ServerContext. A connection costs a descriptor and its buffers, never a
// thread, so slow and idle clients do not keep anyone else waiting.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content_server/connection.h"

struct ServerContext;

class ServerLoop {
 public:
  ServerLoop(ServerContext& context, int listenFd);
  ~ServerLoop();
  ServerLoop(const ServerLoop&) = delete;
  ServerLoop& operator=(const ServerLoop&) = delete;

  bool Start(std::string& error);
  // From any thread: stop accepting, let answers being sent finish (for a short while),
  // then end the thread.
  void RequestStop();
  void Join();

 private:
  using Clock = Connection::Clock;
  struct Entry {
    std::unique_ptr<Connection> connection;
    std::uint32_t events = 0;  // registered with epoll
    bool timed = false;
    Clock::time_point timerAt;
  };

  void Run();
  void Accept(Clock::time_point now);
  void Add(int fd, std::string client, ConnectionLimits::Admission admission,
           Clock::time_point now);
  // Brings epoll and the timers in line with the connection, or removes it when it is done.
  void Update(Connection* connection);
  void ListenFor(bool on);
  int WaitMilliseconds(Clock::time_point now) const;

  ServerContext& context_;
  const int listenFd_;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  std::thread thread_;
  std::atomic<bool> stopRequested_{false};
  bool listening_ = false;
  bool stopping_ = false;
  Clock::time_point resumeAccepting_{};  // after running out of descriptors
  Clock::time_point stopBy_{};

  std::unordered_map<Connection*, Entry> entries_;
  // Deadlines, earliest first. An entry may be earlier than its connection's deadline
  // (the deadline moved on); it is then put back at the later time when it comes up.
  std::set<std::pair<Clock::time_point, Connection*>> timers_;
  std::vector<Connection*> again_;
};
