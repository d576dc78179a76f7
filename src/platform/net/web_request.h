// A web request: GET, or POST of a multipart form, run by the network system over
// libcurl's multi interface. Send() returns at once; the transfer advances once per frame
// (NetworkSystem::Poll in the input step), so callers poll isDone() from a routine:
//
//   auto request = engine::WebRequest::Get(url);
//   request->Send();
//   while (!request->isDone()) co_await engine::NextFrame();
//   if (request->result() == engine::WebRequestResult::Success) Use(request->text());
//
// TLS certificates are always verified. A self-signed server (the local content server)
// is trusted by naming its certificate with SetExtraCaFile, on top of the system's CAs.
// Redirects are followed only on the same host, and never from https to plain http.
//
// Every request has a deadline that fits its size: once the answer's length is known it
// must arrive at minimumBytesPerSecond on average (after the connect and stall times as
// grace), so a server that trickles a byte a second cannot hold a request for ever.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/download_handler.h"
#include "platform/net/multipart_form.h"

namespace engine {

class NetworkSystem;

enum class WebRequestResult {
  InProgress,
  Success,
  ConnectionError,      // no answer: refused, unreachable, timed out, TLS failure, cut off
  ProtocolError,        // the server answered with an error status (400 and above)
  DataProcessingError,  // the answer arrived but its handler could not take it
};

class WebRequest {
 public:
  static std::unique_ptr<WebRequest> Get(std::string url);
  static std::unique_ptr<WebRequest> Post(std::string url, MultipartForm form);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // --- settings, read by Send ---
  float connectTimeoutSeconds = 10;
  // A transfer slower than lowSpeedBytesPerSecond for this long is abandoned (seconds, at
  // least 1).
  float stallTimeoutSeconds = 20;
  long lowSpeedBytesPerSecond = 1024;
  // The whole request, seconds; 0 for no fixed limit (the size deadline still holds).
  float timeoutSeconds = 0;
  // The size deadline: a request that announced (or moved) N bytes ends as timed out when
  // it is not done connectTimeoutSeconds + stallTimeoutSeconds + N / minimumBytesPerSecond
  // after Send; 0 for none.
  double minimumBytesPerSecond = 16 * 1024;
  // Bytes taken from the socket per read. Small, so one frame's poll never swallows
  // megabytes at once.
  long receiveBufferBytes = 4096;
  // Replaces the default in-memory handler.
  void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);
  DownloadHandler* downloadHandler() const { return handler_.get(); }

  // Starts the transfer on the current engine's network system, or on `system`. A request
  // is sent once; sending it again does nothing.
  void Send();
  void Send(NetworkSystem& system);
  // Ends a running transfer as a connection error.
  void Abort();

  // --- state ---
  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  bool isDone() const { return result_ != WebRequestResult::InProgress; }
  WebRequestResult result() const { return result_; }
  // The HTTP status of the last response, 0 before one arrived.
  long responseCode() const { return responseCode_; }
  // 0..1 over the announced length; 1 once a response has fully arrived.
  float downloadProgress() const;
  std::uint64_t downloadedBytes() const { return received_; }
  // Why the request failed: the connection's error or the status line of an error
  // answer ("HTTP/1.1 404 Not Found"). Empty on success.
  const std::string& error() const { return error_; }
  // The body, when the handler is the default in-memory one (empty otherwise).
  std::string_view text() const;
  const std::vector<std::uint8_t>& data() const;

  // --- process-wide TLS setting ---
  // A PEM file of certificates trusted in addition to the system's; empty for none.
  static void SetExtraCaFile(std::filesystem::path file);
  static const std::filesystem::path& ExtraCaFile();

 private:
  friend class NetworkSystem;
  WebRequest(std::string method, std::string url);

  bool Configure(std::string& problem);
  void Finish(int curlCode);
  void Fail(WebRequestResult result, std::string error);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static int OnProgress(void* self, std::int64_t downloadTotal, std::int64_t downloadNow,
                        std::int64_t uploadTotal, std::int64_t uploadNow);
  // Empty when the redirect to `location` (as the header wrote it) may be followed;
  // otherwise why not.
  std::string RedirectProblem(std::string_view location) const;

  std::string method_;
  std::string url_;
  MultipartForm form_;
  std::unique_ptr<DownloadHandler> handler_;
  NetworkSystem* system_ = nullptr;  // while the transfer runs
  void* easy_ = nullptr;             // CURL*
  void* mime_ = nullptr;             // curl_mime*
  char curlError_[256] = {};
  bool sent_ = false;
  bool begun_ = false;           // the handler has been told the length
  bool discardingBody_ = false;  // an error status: its page is not the caller's data
  bool handlerRefused_ = false;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string statusLine_;
  std::uint64_t expected_ = 0;
  std::uint64_t received_ = 0;
  std::string error_;
  long lastStatus_ = 0;          // of the response whose headers are arriving
  std::string refusedRedirect_;  // why a redirect was not followed
  std::string deadlineMissed_;   // set when the size deadline ended the request
  double sentAt_ = 0;            // steady clock, seconds
};

}  // namespace engine
