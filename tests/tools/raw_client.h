// A client connection held open by a test, to play a slow, idle or greedy client: it can
// come from another loopback address (127.0.0.2, ...), send a request in pieces, and
// tell whether the server has answered or closed.
#pragma once

#include <string>

class RawClient {
 public:
  // Connects to 127.0.0.1:port from `from` (any address of 127.0.0.0/8); a `receiveBuffer`
  // of a few KiB makes a slow reader that the server must wait for.
  explicit RawClient(int port, const std::string& from = "127.0.0.1", int receiveBuffer = 0);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Blocking reads on fd() give up after `seconds`.
  void SetReceiveGuard(double seconds);
  // Best effort: the server may have stopped reading.
  void Send(const std::string& bytes);
  // Takes what the server has sent so far, without waiting; true once it has closed.
  bool Poll();
  // Waits (at most `seconds`) until the server closes; true when it did.
  bool WaitClosed(double seconds);
  // Waits (at most `seconds`) until the head of an answer has come; true when it has.
  bool WaitAnswer(double seconds);
  const std::string& received() const { return received_; }
  bool closed() const { return closed_; }
  int status() const;  // of the answer received, 0 for none

 private:
  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};
