// The network system: one libcurl multi handle that advances every running web request a
// little each frame, in the input step, and never waits. Requests find it through
// Current(), which adds it to the current engine on first use. Programs without a frame
// loop (tools, benchmarks) make their own and call Poll() and Wait() themselves.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/engine_system.h"

namespace engine {

class WebRequest;

class NetworkSystem : public EngineSystem {
 public:
  NetworkSystem();
  ~NetworkSystem() override;
  NetworkSystem(const NetworkSystem&) = delete;
  NetworkSystem& operator=(const NetworkSystem&) = delete;

  // The current engine's system (asserts when no engine runs).
  static NetworkSystem& Current();
  // libcurl's process-wide start-up, done once.
  static void InitialiseLibrary();

  // Before the other input systems: routines see a request end in the frame it ended.
  int Priority() const override { return -100; }
  void PollInput() override { Poll(); }

  // Moves every transfer on by what the sockets hold now and finishes the ended ones.
  void Poll();
  // Sleeps until a socket has something or `milliseconds` pass.
  void Wait(int milliseconds);
  std::size_t activeCount() const { return active_.size(); }

 private:
  friend class WebRequest;
  void Start(WebRequest& request);
  void Stop(WebRequest& request);

  void* multi_ = nullptr;  // CURLM*
  std::vector<WebRequest*> active_;
};

}  // namespace engine
