// A web server at the end of a very poor line, on a loopback port: every request gets a
// 200 answer whose header comes at once and whose body then arrives one byte a second
// (`interval`), never finishing. A download from it is never refused and never ends.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace test {

class TrickleServer {
 public:
  explicit TrickleServer(std::chrono::milliseconds interval = std::chrono::seconds(1));
  ~TrickleServer();
  TrickleServer(const TrickleServer&) = delete;
  TrickleServer& operator=(const TrickleServer&) = delete;

  // Listens on a free loopback port; false with `error` when it cannot.
  bool Start(std::string& error);
  void Stop();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string baseUrl() const;
  // The requests it has answered so far.
  int requests() const { return requests_.load(); }

 private:
  void Serve();

  std::chrono::milliseconds interval_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace test
