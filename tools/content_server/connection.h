// One client connection of the content server: reads requests (kept alive, pipelined),
// answers them and closes, without ever blocking. Every phase has a deadline: the whole
// head of a request must arrive within the timeout, however the client trickles it, and
// then its whole body; an answer must keep moving; an idle kept-alive connection ends.
// The event loop calls Drive when the socket is ready and Expire at the deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "content_server/body_decoder.h"
#include "content_server/client_socket.h"
#include "content_server/connection_limits.h"
#include "content_server/log_upload.h"
#include "content_server/request_head.h"

struct ServerContext;

class Connection {
 public:
  using Clock = std::chrono::steady_clock;

  Connection(ServerContext& context, int fd, std::string client,
             ConnectionLimits::Admission admission, Clock::time_point now);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Makes all the progress the socket allows now.
  void Drive(Clock::time_point now);
  // Called at (or after) deadline(): ends the phase that ran out of time.
  void Expire(Clock::time_point now);
  // The server stops: an answer being sent may finish, anything else ends now.
  void Stop();

  int fd() const { return socket_.fd(); }
  bool finished() const { return state_ == State::Finished; }
  // EPOLLIN or EPOLLOUT: what the connection waits for.
  std::uint32_t events() const { return events_; }
  Clock::time_point deadline() const { return deadline_; }
  // It stopped with work left that the socket will not signal (input already read, or a
  // fair share used up): drive it again soon.
  bool again() const { return again_; }

 private:
  enum class State { Handshake, Head, Body, Send, Linger, Finished };

  bool ReadMore();
  bool TryHead();
  void StartRequest();
  bool FeedBody();
  void FinishRequest();
  void ServeFile();
  bool WriteOut();
  bool Flush();
  void Refuse(int status, const std::string& why, const std::string& extraFields = {});
  void AfterSend();
  void Want(ClientSocket::Status status);

  void Respond(int status, const std::string& why, const std::string& extraFields = {});
  void QueueHead(int status, const char* contentType, std::uint64_t length,
                 const std::string& extraFields);
  void Log(int status, std::uint64_t bytes);
  std::string_view Unread() const { return std::string_view(in_).substr(inStart_); }
  void Consume(std::size_t n);

  ServerContext& context_;
  ClientSocket socket_;
  const std::string client_;
  const ConnectionLimits::Admission admission_;
  Clock::time_point now_;
  Clock::time_point deadline_;
  State state_;
  std::uint32_t events_;
  bool again_ = false;

  std::string in_;  // bytes read and not yet used, from inStart_
  std::size_t inStart_ = 0;
  std::size_t requestBytes_ = 0;  // bytes of the request being read so far

  RequestHead head_;
  std::string requestText_;  // as logged
  std::optional<BodyDecoder> body_;
  std::unique_ptr<LogUpload> upload_;
  bool keepAlive_ = true;
  bool closeAfter_ = false;

  bool headOnly_ = false;  // a HEAD request: the answer has no body
  bool headDeadlineSet_ = true;
  std::size_t headScanned_ = 0;  // bytes searched for the head's end so far

  std::string out_;  // bytes of the answer to send, from outStart_
  std::size_t outStart_ = 0;
  int file_ = -1;
  std::uint64_t fileOffset_ = 0;
  std::uint64_t fileLeft_ = 0;
};
