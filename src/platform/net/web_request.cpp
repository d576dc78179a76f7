/*
 * Carries one HTTP request from its settings to a final result on a libcurl easy handle. Send()
 * configures the handle once and passes the request to the network system; while the transfer
 * runs, curl calls OnHeader, OnBody and OnProgress with the request as their user pointer. A
 * callback stops curl through its return value, so it first leaves the reason in a member, and
 * Finish() turns curl's code and that reason into the result and error. Body pieces go straight to
 * the handler, which learns of the end through Complete().
 */
#include "platform/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/net/download_handler_buffer.h"
#include "platform/net/network_system.h"

namespace engine {

namespace {

// A function-local static is built on first use, so the path can be set even while other globals
// are still being constructed.
std::filesystem::path& ExtraCa() {
  static std::filesystem::path file;
  return file;
}

// data() returns a reference, so its "no body" case needs an object that outlives the call.
const std::vector<std::uint8_t>& NoData() {
  static const std::vector<std::uint8_t> empty;
  return empty;
}

// An unreadable file and an empty one both give an empty string.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

long Milliseconds(float seconds) { return static_cast<long>(std::lround(seconds * 1000.0)); }

// Spaces go too: "HTTP/2 404 \r\n" becomes "HTTP/2 404", fit for an error text.
std::string TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
    line.remove_suffix(1);
  return std::string(line);
}

// Only differences between two readings mean anything; changes to the wall clock do not affect
// them.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The casts matter: std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Scheme, host (lower case) and port of an address, `location` resolved against `base`.
struct UrlParts {
  std::string scheme, host, port, full;
};
bool ParseUrl(const std::string& base, std::string_view location, UrlParts& parts) {
  UrlHandle url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return false;
  if (!location.empty() &&
      curl_url_set(url.get(), CURLUPART_URL, std::string(location).c_str(), 0) != CURLUE_OK)
    return false;
  const auto get = [&](CURLUPart part, unsigned flags, std::string& out) {
    char* value = nullptr;
    if (curl_url_get(url.get(), part, &value, flags) != CURLUE_OK) return false;
    out = value;
    curl_free(value);
    return true;
  };
  if (!get(CURLUPART_SCHEME, 0, parts.scheme) || !get(CURLUPART_HOST, 0, parts.host) ||
      !get(CURLUPART_PORT, CURLU_DEFAULT_PORT, parts.port) || !get(CURLUPART_URL, 0, parts.full))
    return false;
  for (char& c : parts.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : parts.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return true;
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)),
      url_(std::move(url)),
      handler_(std::make_unique<DownloadHandlerBuffer>()) {}

// The constructor is private, which std::make_unique cannot reach, hence the plain new.
std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::unique_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, MultipartForm form) {
  std::unique_ptr<WebRequest> request(new WebRequest("POST", std::move(url)));
  request->form_ = std::move(form);
  return request;
}

// The transfer must be stopped before its handles are freed. The handler is not told Complete()
// here; a file handler that never completed removes its file in its own destructor.
WebRequest::~WebRequest() {
  if (system_) system_->Stop(*this);
  if (mime_) curl_mime_free(static_cast<curl_mime*>(mime_));
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

// Ignored once sent, because the transfer may already be feeding the current handler. Null is
// accepted: Send() then puts in an in-memory one.
void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) {
  if (sent_) return;
  handler_ = std::move(handler);
}

// Checked before Current(), which asserts without an engine, so a repeated call stays harmless.
void WebRequest::Send() {
  if (sent_) return;
  Send(NetworkSystem::Current());
}

// A request that cannot be configured is already done when this returns, and it still counts as
// sent.
void WebRequest::Send(NetworkSystem& system) {
  if (sent_) return;
  sent_ = true;
  if (!handler_) handler_ = std::make_unique<DownloadHandlerBuffer>();
  std::string problem;
  if (!Configure(problem)) {
    Fail(WebRequestResult::ConnectionError, problem);
    return;
  }
  // Set before the start, since OnProgress measures the deadline from it.
  sentAt_ = SteadySeconds();
  system.Start(*this);
}

// Does nothing before the transfer runs or after it has ended, so a finished result is never
// overwritten.
void WebRequest::Abort() {
  if (isDone() || !system_) return;
  system_->Stop(*this);
  Fail(WebRequestResult::ConnectionError, "Request aborted");
}

// Copies most settings into the handle, so later changes to them have no effect; OnProgress reads
// the deadline settings live. `problem` is filled just when this returns false.
bool WebRequest::Configure(std::string& problem) {
  NetworkSystem::InitialiseLibrary();
  CURL* easy = curl_easy_init();
  if (!easy) {
    problem = "cannot create a transfer";
    return false;
  }
  // Stored at once, so the destructor frees the handle on the early returns below as well.
  easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError_);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Only the web: a URL or a redirect can never make the game read a local file.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // What arrives over TLS never comes from a plain-text hop (OnHeader also checks the host).
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                   StartsWithNoCase(url_, "https://") ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tessaro/1.0");
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, std::max(1024L, receiveBufferBytes));
  // At least 1 ms: curl takes 0 as its own default connect timeout, not as "at once".
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   std::max(1L, Milliseconds(connectTimeoutSeconds)));
  // Curl counts this time in whole seconds and 0 turns the check off, so 2.2 becomes 3 and 0
  // becomes 1.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, lowSpeedBytesPerSecond));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                   std::max(1L, static_cast<long>(std::ceil(stallTimeoutSeconds))));
  if (timeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  // Curl calls the progress function only with NOPROGRESS off; otherwise the size deadline would
  // never be checked.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

  if (const std::filesystem::path& ca = ExtraCa(); !ca.empty()) {
    std::string pem = ReadText(ca);
    if (pem.empty()) {
      problem = "cannot read the extra CA file " + ca.string();
      return false;
    }
    // A CA blob replaces curl's CA bundle, so the system's certificates go in with it and
    // stay trusted as well.
    if (const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        info && info->cainfo)
      pem = ReadText(info->cainfo) + "\n" + pem;
    // Curl must copy the blob, because `pem` ends with this block.
    curl_blob blob{pem.data(), pem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }

  if (method_ == "POST") {
    curl_mime* mime = curl_mime_init(easy);
    mime_ = mime;
    for (const MultipartForm::Part& part : form_.parts()) {
      curl_mimepart* p = curl_mime_addpart(mime);
      curl_mime_name(p, part.name.c_str());
      // The explicit size lets a body contain zero bytes.
      curl_mime_data(p, part.body.data(), part.body.size());
      if (part.isFile) {
        curl_mime_filename(p, part.fileName.c_str());
        curl_mime_type(p, part.contentType.c_str());
      }
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
  }
  return true;
}

// Curl passes one header line per call, without a terminating zero. Returning anything but the
// full size ends the transfer with CURLE_WRITE_ERROR.
std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  std::string_view line(data, size * count);
  // Every response of a redirect chain starts with its status line; the last one counts.
  if (line.starts_with("HTTP/")) {
    request->statusLine_ = TrimLineEnd(line);
    const std::size_t space = line.find(' ');
    request->lastStatus_ =
        space == std::string_view::npos ? 0 : std::strtol(line.data() + space + 1, nullptr, 10);
  } else if (request->lastStatus_ >= 300 && request->lastStatus_ < 400 &&
             StartsWithNoCase(line, "location:")) {
    // 9 is the length of "location:", so "Location: /new\r\n" leaves "/new".
    std::string location = TrimLineEnd(line.substr(9));
    location.erase(0, location.find_first_not_of(" \t"));
    std::string problem = request->RedirectProblem(location);
    if (!problem.empty()) {
      request->refusedRedirect_ = std::move(problem);
      return 0;  // ends the transfer before curl follows
    }
  }
  return size * count;
}

// The location is resolved against the hop that just answered but compared with the first URL, so
// a chain cannot drift away step by step. Ports are compared only within one scheme: http on 80 to
// https on 443 of the same host passes.
std::string WebRequest::RedirectProblem(std::string_view location) const {
  char* current = nullptr;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_EFFECTIVE_URL, &current);
  UrlParts from, to;
  if (!ParseUrl(url_, {}, from) || !ParseUrl(current ? current : url_, location, to))
    return "Redirect to '" + std::string(location) + "' refused: not an address";
  const std::string refused = "Redirect from '" + url_ + "' to '" + to.full + "' refused: ";
  if (from.scheme == "https" && to.scheme != "https") return refused + "it leaves https";
  if (to.host != from.host) return refused + "another host";
  if (to.scheme == from.scheme && to.port != from.port) return refused + "another port";
  return {};
}

int WebRequest::OnProgress(void* self, std::int64_t downloadTotal, std::int64_t downloadNow,
                           std::int64_t uploadTotal, std::int64_t uploadNow) {
  auto* request = static_cast<WebRequest*>(self);
  if (request->minimumBytesPerSecond <= 0) return 0;
  // What is known of the size: the announced lengths, or what has moved when more.
  const double bytes = static_cast<double>(std::max(downloadTotal, downloadNow)) +
                       static_cast<double>(std::max(uploadTotal, uploadNow));
  // With the defaults, 1,638,400 bytes are allowed 10 + 20 + 1,638,400 / 16,384 = 130 seconds.
  // While no size is known the total is 30 seconds, and it grows as bytes move.
  const double allowed = std::max(1.0f, request->connectTimeoutSeconds) +
                         std::max(1.0f, request->stallTimeoutSeconds) +
                         bytes / request->minimumBytesPerSecond;
  const double elapsed = SteadySeconds() - request->sentAt_;
  if (elapsed <= allowed) return 0;
  char text[160];
  std::snprintf(text, sizeof text,
                "Operation timed out: %.0f bytes did not arrive within %.1f seconds", bytes,
                allowed);
  request->deadlineMissed_ = text;
  return 1;  // aborts the transfer
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  const std::size_t bytes = size * count;
  CURL* easy = static_cast<CURL*>(request->easy_);
  // Begin() waits for the first body piece, when the final response's status and length are known.
  if (!request->begun_) {
    request->begun_ = true;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 400) {
      // The error page is accepted and dropped, so the transfer ends normally and Finish() can
      // report the status line.
      request->discardingBody_ = true;
    } else {
      curl_off_t length = -1;
      curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      // Curl reports an unknown length as -1; the handler and downloadProgress() expect 0 for
      // that.
      request->expected_ = length > 0 ? static_cast<std::uint64_t>(length) : 0;
      if (!request->handler_->Begin(request->expected_)) {
        request->handlerRefused_ = true;
        return 0;
      }
    }
  }
  if (request->discardingBody_) return bytes;
  request->received_ += bytes;
  if (!request->handler_->ReceiveData(reinterpret_cast<const std::uint8_t*>(data), bytes)) {
    request->handlerRefused_ = true;
    return 0;
  }
  return bytes;
}

void WebRequest::Finish(int curlCode) {
  CURL* easy = static_cast<CURL*>(easy_);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode_);
  const auto code = static_cast<CURLcode>(curlCode);
  // CURLE_OK only says the transfer completed; an HTTP error status arrives here too.
  if (code == CURLE_OK) {
    if (responseCode_ >= 400) {
      Fail(WebRequestResult::ProtocolError,
           statusLine_.empty() ? "HTTP error " + std::to_string(responseCode_) : statusLine_);
      return;
    }
    // An empty body never reaches OnBody, so the handler still has to be told to begin.
    if (!begun_) {
      begun_ = true;
      if (!handler_->Begin(0)) {
        Fail(WebRequestResult::DataProcessingError, handler_->error());
        return;
      }
    }
    handler_->Complete(true);
    // Completing can itself fail, for instance when a file cannot be flushed. Fail() is not used
    // here because it would call Complete() a second time.
    if (!handler_->error().empty()) {
      result_ = WebRequestResult::DataProcessingError;
      error_ = handler_->error();
      return;
    }
    result_ = WebRequestResult::Success;
    return;
  }
  // Both OnBody and OnHeader stop curl with a write error; the flag and the stored reason tell
  // them apart.
  if (code == CURLE_WRITE_ERROR && handlerRefused_) {
    Fail(WebRequestResult::DataProcessingError, handler_->error());
    return;
  }
  if (code == CURLE_WRITE_ERROR && !refusedRedirect_.empty()) {
    Fail(WebRequestResult::ProtocolError, refusedRedirect_);
    return;
  }
  if (code == CURLE_ABORTED_BY_CALLBACK && !deadlineMissed_.empty()) {
    Fail(WebRequestResult::ConnectionError, deadlineMissed_);
    return;
  }
  std::string message = curl_easy_strerror(code);
  if (curlError_[0] != '\0') message += std::string(": ") + curlError_;
  Fail(WebRequestResult::ConnectionError, message);
}

// `error` is taken by value, so text copied from the handler does not depend on what
// Complete(false) does to it.
void WebRequest::Fail(WebRequestResult result, std::string error) {
  result_ = result;
  error_ = std::move(error);
  if (handler_) handler_->Complete(false);
}

// Without an announced length this stays 0 until success. With 2048 announced and 512 received it
// gives 0.25.
float WebRequest::downloadProgress() const {
  if (result_ == WebRequestResult::Success) return 1;
  if (expected_ == 0) return 0;
  return std::min(
      1.0f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(expected_)));
}

// The view points into the handler's buffer, so further body data or the end of the request can
// invalidate it.
std::string_view WebRequest::text() const {
  if (auto* buffer = dynamic_cast<const DownloadHandlerBuffer*>(handler_.get()))
    return buffer->text();
  return {};
}

const std::vector<std::uint8_t>& WebRequest::data() const {
  if (auto* buffer = dynamic_cast<const DownloadHandlerBuffer*>(handler_.get()))
    return buffer->data();
  return NoData();
}

// Configure() reads the path and the file on each send, so a change applies to requests sent
// afterwards.
void WebRequest::SetExtraCaFile(std::filesystem::path file) { ExtraCa() = std::move(file); }

const std::filesystem::path& WebRequest::ExtraCaFile() { return ExtraCa(); }

}  // namespace engine
