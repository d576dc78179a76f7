// Clients on a weak Wi-Fi: each trickles a request's head, one field a second, and never
// finishes it; when the server cuts one off it comes straight back. They run on their own
// thread while the load generator measures the well-behaved clients.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class SlowClients {
 public:
  SlowClients(int port, int count, std::string path);
  ~SlowClients();
  SlowClients(const SlowClients&) = delete;
  SlowClients& operator=(const SlowClients&) = delete;

  // How many times the server has cut one off so far.
  int cutOff() const { return cutOff_; }

 private:
  void Run();
  int Connect() const;

  const int port_;
  const int count_;
  const std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<int> cutOff_{0};
  std::thread thread_;
};
