/*
 * Runs one HTTP connection as a state machine: Drive repeats the step for state_ until the socket
 * would block, the step budget is spent or the connection is Finished. Input collects in in_,
 * where TryHead finds a head and StartRequest picks the body decoder and, for a POST, the upload;
 * FeedBody then passes the body on. Each answer is queued in out_ by QueueHead, which moves to
 * Send, and a large file follows through file_. AfterSend either returns to Head for the next
 * request or lingers before the end. Helpers that fail set Finished themselves, so callers only
 * need to return.
 */
#include "content_server/connection.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "content_server/content_name.h"
#include "content_server/server_context.h"

namespace {

// Appended to the configured prefix; the one path that accepts a POST.
constexpr const char* kUploadScript = "/php/tessaro.php";
// Also the size of a file piece sent over TLS, and the amount of used input that Consume tolerates
// before it moves the rest.
constexpr std::size_t kReadChunk = 64 * 1024;
// Files up to this size go out with their head in one write.
constexpr std::size_t kSmallFile = 16 * 1024;
// Bytes sent to one client before the others get their turn.
constexpr std::uint64_t kFairShare = 4 << 20;
// Steps of one Drive before the others get their turn.
constexpr int kMaxSteps = 64;
// How long an idle kept-alive connection stays open, and how long a connection that is
// being closed reads what the client still sends (so the answer is not lost to a reset).
constexpr auto kKeepAlive = std::chrono::seconds(5);
constexpr auto kLinger = std::chrono::seconds(2);

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    case 507:
      return "Insufficient Storage";
    default:
      return "Error";
  }
}

// "Fri, 01 Jan 2027 02:48:30 GMT", made once a second per thread.
const std::string& HttpDate() {
  // Thread-local, so the cached text needs no lock.
  thread_local std::time_t made = 0;
  thread_local std::string text;
  const std::time_t now = std::time(nullptr);
  if (now != made) {
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    text = buffer;
    made = now;
  }
  return text;
}

// The first line of what a client sent, as the log shows a request it could not parse.
std::string FirstLine(std::string_view data) {
  while (!data.empty() && (data.front() == '\r' || data.front() == '\n')) data.remove_prefix(1);
  std::string_view line = data.substr(0, data.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // "-" stands in for an empty line, so the request field in the log is never blank.
  return line.empty() ? "-" : AccessLog::Printable(line);
}

// Content-Length: digits only, and several fields must agree.
bool ParseLength(const std::string& value, std::uint64_t& out) {
  // `any` marks that `out` holds an earlier value to compare with: "5, 5" gives 5, while "5, 6"
  // and "5," are refused.
  bool any = false;
  std::string_view rest = value;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view piece = Trim(rest.substr(0, comma));
    // 18 digits stay below 10^18, so the sum below cannot overflow 64 bits.
    if (piece.empty() || piece.size() > 18) return false;
    std::uint64_t n = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (any && n != out) return false;
    out = n;
    any = true;
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

// state_ is initialised from socket_, which works because socket_ is declared before it. The
// deadline set here covers the TLS handshake and the first head together: headDeadlineSet_ starts
// as true, so the first byte does not extend it.
Connection::Connection(ServerContext& context, int fd, std::string client,
                       ConnectionLimits::Admission admission, Clock::time_point now)
    : context_(context),
      socket_(fd, context.tls ? context.tls->get() : nullptr),
      client_(std::move(client)),
      admission_(admission),
      now_(now),
      state_(socket_.tls() ? State::Handshake : State::Head),
      events_(EPOLLIN) {
  auto limit = std::chrono::seconds(context_.options.timeoutSeconds);
  // A connection that is only told "no" gets little time to ask.
  if (admission_ != ConnectionLimits::Admission::Admitted)
    limit = std::min(limit, std::chrono::seconds(2));
  deadline_ = now + limit;
}

// Closes a file whose sending was cut short and gives the admission back with the same value it
// was granted under. The socket is closed afterwards by its own destructor.
Connection::~Connection() {
  if (file_ >= 0) close(file_);
  context_.limits.Release(client_, admission_);
}

// The direction comes from the status, not from the call that was made, because a TLS read may
// have to wait for writability and a TLS write for input.
void Connection::Want(ClientSocket::Status status) {
  events_ = status == ClientSocket::Status::WantWrite ? EPOLLOUT : EPOLLIN;
}

// Moves the start forward and shifts the remaining bytes only after more than 64 KiB have been
// used, so a run of small pipelined requests does not copy the buffer each time. Views taken from
// Unread() must not be used after this call.
void Connection::Consume(std::size_t n) {
  inStart_ += n;
  if (inStart_ >= in_.size()) {
    in_.clear();
    inStart_ = 0;
  } else if (inStart_ > kReadChunk) {
    in_.erase(0, inStart_);
    inStart_ = 0;
  }
}

void Connection::Log(int status, std::uint64_t bytes) {
  context_.log.Write(client_, requestText_.empty() ? "-" : requestText_, status, bytes);
}

void Connection::Drive(Clock::time_point now) {
  now_ = now;
  again_ = false;
  for (int step = 0; state_ != State::Finished; ++step) {
    // Input may already sit in in_, for which the socket gives no new signal, so again_ asks for
    // another call.
    if (step == kMaxSteps) {
      again_ = true;
      return;
    }
    switch (state_) {
      case State::Handshake: {
        const ClientSocket::Status status = socket_.Handshake();
        if (status == ClientSocket::Status::Done) {
          state_ = State::Head;
        } else if (status == ClientSocket::Status::WantRead ||
                   status == ClientSocket::Status::WantWrite) {
          Want(status);
          return;
        } else {
          state_ = State::Finished;
        }
        break;
      }
      case State::Head:
        // The buffer is tried before the socket: a pipelined request may be there already, and
        // waiting for input would then stall it.
        if (TryHead()) break;
        if (!ReadMore()) return;
        break;
      case State::Body:
        if (!WriteOut()) return;  // "100 Continue" goes out before the body is read
        // True means the request has been answered and state_ has moved on; false means that the
        // decoder needs more input.
        if (FeedBody()) break;
        if (!ReadMore()) return;
        break;
      case State::Send:
        if (!Flush()) return;
        AfterSend();
        break;
      // Throws away what the client still sends until it closes. The deadline is not moved here,
      // so a client that keeps sending cannot hold the connection open. One Drive discards at most
      // 64 times 16 KiB, which is 1 MiB.
      case State::Linger: {
        char scratch[16 * 1024];
        const ClientSocket::Io io = socket_.Read(scratch, sizeof scratch);
        if (io.status == ClientSocket::Status::WantRead ||
            io.status == ClientSocket::Status::WantWrite) {
          Want(io.status);
          return;
        }
        if (io.status != ClientSocket::Status::Done) state_ = State::Finished;
        break;
      }
      case State::Finished:
        break;
    }
  }
}

// Safe to call early, since it returns before the deadline. A request that has begun gets a 408,
// which moves to Send with a new deadline, and Drive then starts sending it.
void Connection::Expire(Clock::time_point now) {
  now_ = now;
  if (now < deadline_ || state_ == State::Finished) return;
  switch (state_) {
    case State::Head:
      if (requestBytes_ == 0 && Unread().empty()) {
        state_ = State::Finished;  // an idle connection: nothing was asked
        return;
      }
      // The head was never parsed, so the log text has to come from the raw bytes. In Body it was
      // already set by TryHead.
      requestText_ = FirstLine(Unread());
      closeAfter_ = true;
      Respond(408, "Request Timeout: the request did not arrive in time");
      break;
    case State::Body:
      closeAfter_ = true;
      Respond(408, "Request Timeout: the request did not arrive in time");
      break;
    default:
      state_ = State::Finished;  // a stalled handshake, reader, or goodbye
      return;
  }
  Drive(now);
}

void Connection::Stop() {
  if (state_ == State::Send) {
    // Makes AfterSend shut the connection down instead of waiting for another request.
    closeAfter_ = true;
  } else {
    state_ = State::Finished;
  }
}

// Appends one read to in_. True means that bytes came; false means that Drive must return, either
// to wait or because the connection is Finished.
bool Connection::ReadMore() {
  std::size_t room = kReadChunk;
  // While a head is awaited, little more than its maximum is buffered. With kMaxBytes already
  // unread the room is still 4, never 0; a read of size 0 would look like a closed connection.
  if (state_ == State::Head)
    room = std::min(room,
                    RequestHead::kMaxBytes + 4 - std::min(Unread().size(), RequestHead::kMaxBytes));
  const std::size_t old = in_.size();
  // The string is grown to give the read a place to write, then cut back to what arrived, or to
  // its old size if nothing did.
  in_.resize(old + room);
  const ClientSocket::Io io = socket_.Read(in_.data() + old, room);
  in_.resize(old + (io.status == ClientSocket::Status::Done ? io.bytes : 0));
  switch (io.status) {
    case ClientSocket::Status::Done:
      // Only the first byte sets this deadline. Later bytes leave it alone, so sending a head
      // slowly gains no time.
      if (state_ == State::Head && !headDeadlineSet_) {
        // The first byte of the next request: from now on it has the whole timeout.
        deadline_ = now_ + std::chrono::seconds(context_.options.timeoutSeconds);
        headDeadlineSet_ = true;
      }
      requestBytes_ += io.bytes;
      return true;
    case ClientSocket::Status::WantRead:
    case ClientSocket::Status::WantWrite:
      Want(io.status);
      return false;
    default:
      // The client went away (or broke the connection) in the middle of a request.
      if (state_ == State::Body) {
        // A break in mid-request is logged as 400 with no bytes, though no answer is sent. A
        // client that leaves between requests leaves no line.
        Log(400, 0);
      } else if (state_ == State::Head && !Unread().empty()) {
        requestText_ = FirstLine(Unread());
        Log(400, 0);
      }
      state_ = State::Finished;
      return false;
  }
}

// Returns false while the head is incomplete. True means that the state has moved on, whether to
// an answer or to the body.
bool Connection::TryHead() {
  const std::string_view data = Unread();
  if (data.empty()) return false;
  std::size_t start = 0;
  const std::size_t end = RequestHead::FindEnd(data, headScanned_, start);
  // A head that is complete but too long takes this branch too; the data is then longer than
  // kMaxBytes, so it ends in the 431 and not in another read.
  if (end == std::string_view::npos || end - start > RequestHead::kMaxBytes) {
    // Remembered so that the next search can resume here and a slowly arriving head is not scanned
    // from the start each time.
    headScanned_ = data.size();
    if (data.size() <= RequestHead::kMaxBytes) return false;
    requestText_ = FirstLine(data);
    closeAfter_ = true;
    Respond(431, "Request Header Fields Too Large");
    return true;
  }
  headScanned_ = 0;
  head_ = RequestHead();
  const int status = head_.Parse(data.substr(start, end - start));
  if (status != 0) {
    // Must come before Consume, which may invalidate `data`.
    requestText_ = FirstLine(data);
    Consume(end);
    closeAfter_ = true;
    Respond(status, Reason(status));
    return true;
  }
  requestText_ = AccessLog::Printable(head_.method) + " " + AccessLog::Printable(head_.path) + " " +
                 AccessLog::Printable(head_.version);
  Consume(end);
  StartRequest();
  return true;
}

// Used wherever the body may not have been read to its end. A POST to a wrong path with
// Content-Length 0 has a body that is Done, so the connection can stay open; with Content-Length
// 10 it closes.
void Connection::Refuse(int status, const std::string& why, const std::string& extraFields) {
  // A body left unread cannot be told from the next request: the connection ends.
  if (!body_ || body_->state() != BodyDecoder::State::Done) closeAfter_ = true;
  Respond(status, why, extraFields);
}

void Connection::StartRequest() {
  // HTTP/1.0 clients have to ask for a connection that stays open; later ones have to ask for it
  // to close.
  keepAlive_ = head_.http10() ? head_.ListHas("connection", "keep-alive")
                              : !head_.ListHas("connection", "close");
  headOnly_ = head_.method == "HEAD";
  // Turned away only after the head has been read, so the client gets a proper HTTP answer. body_
  // is still unset here, so Refuse closes the connection.
  if (admission_ == ConnectionLimits::Admission::ClientFull)
    return Refuse(429, "Too Many Requests: too many connections from this address",
                  "Retry-After: 5\r\n");
  if (admission_ != ConnectionLimits::Admission::Admitted)
    return Refuse(503, "Service Unavailable: the server has too many connections",
                  "Retry-After: 5\r\n");

  const std::uint64_t limit = context_.options.maxUpload;
  if (head_.Has("transfer-encoding")) {
    // With both fields present the end of the body would be ambiguous, and leftover body bytes
    // could be taken for a request.
    if (head_.Has("content-length") || head_.http10())
      return Refuse(400, "Bad Request: conflicting body lengths");
    if (Lower(head_.Value("transfer-encoding")) != "chunked")
      return Refuse(501, "Not Implemented: only the chunked transfer coding is understood");
    body_ = BodyDecoder::Chunked(limit);
  } else if (head_.Has("content-length")) {
    std::uint64_t length = 0;
    if (!ParseLength(head_.Value("content-length"), length))
      return Refuse(400, "Bad Request: broken Content-Length");
    body_ = BodyDecoder::Length(length, limit);
  } else {
    body_ = BodyDecoder::Length(0, limit);  // no length, no body
  }
  // A declared length over the limit is refused before any of the body is read. Chunked bodies
  // cannot be judged yet; FeedBody catches them later.
  if (body_->state() == BodyDecoder::State::TooLarge)
    return Refuse(413, "Payload Too Large: the limit is " + std::to_string(limit) + " bytes");

  if (head_.method == "POST") {
    if (head_.path != context_.options.prefix + kUploadScript) return Refuse(404, "Not Found");
    const std::optional<std::string> boundary =
        MultipartReader::BoundaryOf(head_.Value("content-type"));
    if (!boundary) return Refuse(400, "Bad Request: not a form");
    // Created before the body is read, because FeedBody streams into it. Its presence also tells
    // FinishRequest which kind of answer to give.
    upload_ = std::make_unique<LogUpload>(context_.uploads, *boundary);
  } else if (head_.method != "GET" && head_.method != "HEAD") {
    return Refuse(405, "Method Not Allowed", "Allow: GET, HEAD, POST\r\n");
  }

  // The usual GET ends here. One that carries a body goes through State::Body first, so that its
  // bytes are not mistaken for the next request.
  if (body_->state() == BodyDecoder::State::Done) return FinishRequest();
  if (!head_.http10() && head_.ListHas("expect", "100-continue"))
    out_ += "HTTP/1.1 100 Continue\r\n\r\n";
  state_ = State::Body;
  deadline_ = now_ + std::chrono::seconds(context_.options.timeoutSeconds);
}

bool Connection::FeedBody() {
  const std::string_view data = Unread();
  if (data.empty()) return false;
  bool refused = false;
  const std::size_t used = body_->Feed(data, [&](std::string_view bytes) {
    // Without an upload the bytes are accepted and dropped.
    if (!upload_ || upload_->Feed(bytes)) return true;
    refused = true;
    return false;
  });
  Consume(used);
  if (refused) {
    // The refused piece is still counted as outstanding, so body_ is not Done and Refuse closes
    // the connection.
    Refuse(upload_->answer().status, upload_->answer().why);
    return true;
  }
  switch (body_->state()) {
    case BodyDecoder::State::Done:
      FinishRequest();
      return true;
    case BodyDecoder::State::TooLarge:
      Refuse(413, "Payload Too Large: the limit is " + std::to_string(context_.options.maxUpload) +
                      " bytes");
      return true;
    case BodyDecoder::State::Malformed:
      Refuse(400, "Bad Request: broken chunked body");
      return true;
    case BodyDecoder::State::Reading:
      break;
  }
  return false;
}

// Reached once the body is Done, so Respond can be called directly and the connection may be kept.
void Connection::FinishRequest() {
  if (upload_) {
    const LogUpload::Answer answer = upload_->Finish();
    return Respond(answer.status, answer.why);
  }
  ServeFile();
}

void Connection::ServeFile() {
  const std::string start = context_.options.prefix + "/";
  const std::string& path = head_.path;
  // With the prefix "/Tessaro", the path "/Tessaro/x" yields the name "x", while "/Tessaro/" is no
  // longer than `start` and gets a 404.
  if (path.size() <= start.size() || path.compare(0, start.size(), start) != 0)
    return Respond(404, "Not Found");  // outside the prefix, or the prefix itself: no listings
  const std::string name = path.substr(start.size());
  // The name is checked before it reaches the file system.
  if (!ContentName::IsPlain(name)) return Respond(400, "Bad Request: not a plain name");
  struct stat info {};
  const int fd = context_.root.OpenFile(name, info);
  if (fd < 0) return Respond(404, "Not Found");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // ".manifest" has 9 characters, so at least one must come before it: "a.manifest" is text, a
  // bare ".manifest" is not.
  const bool text = name.size() > 9 && name.compare(name.size() - 9, 9, ".manifest") == 0;
  // Must precede QueueHead, which writes the Connection field from closeAfter_.
  if (!keepAlive_) closeAfter_ = true;
  QueueHead(200, text ? "text/plain; charset=utf-8" : "application/octet-stream", size, {});
  Log(200, size);
  // From here each path settles who owns fd: it is closed at once, or handed to file_ for
  // AfterSend or the destructor to close.
  if (headOnly_ || size == 0) {
    close(fd);
  } else if (size <= kSmallFile) {
    const std::size_t old = out_.size();
    out_.resize(old + size);
    const ssize_t n = pread(fd, out_.data() + old, size, 0);
    close(fd);
    // The queued head promises `size` bytes. Finished replaces the Send state set by QueueHead, so
    // the answer is dropped before it is written.
    if (n != static_cast<ssize_t>(size)) state_ = State::Finished;  // changed under us
  } else {
    file_ = fd;
    fileOffset_ = 0;
    fileLeft_ = size;
  }
}

// Appends to out_ instead of replacing it, so an unsent "100 Continue" still goes first.
// closeAfter_ must be final by now, and extraFields must hold whole lines, each ending in CRLF.
void Connection::QueueHead(int status, const char* contentType, std::uint64_t length,
                           const std::string& extraFields) {
  out_ += "HTTP/1.1 ";
  out_ += std::to_string(status);
  out_ += ' ';
  out_ += Reason(status);
  out_ += "\r\nServer: tessaro-content-server\r\nDate: ";
  out_ += HttpDate();
  out_ += "\r\nContent-Type: ";
  out_ += contentType;
  out_ += "\r\nContent-Length: ";
  out_ += std::to_string(length);
  out_ += "\r\n";
  out_ += extraFields;
  if (closeAfter_) {
    // HTTP/1.0 closes by default, so staying open has to be stated; later versions need no field
    // for it.
    out_ += "Connection: close\r\n";
  } else if (head_.http10()) {
    out_ += "Connection: keep-alive\r\n";
  }
  out_ += "\r\n";
  state_ = State::Send;
  deadline_ = now_ + std::chrono::seconds(context_.options.timeoutSeconds);
}

// Answers with `why` and a newline as the body: "Not Found" gives a Content-Length of 10. A HEAD
// request gets the same length without the body.
void Connection::Respond(int status, const std::string& why, const std::string& extraFields) {
  if (!keepAlive_) closeAfter_ = true;
  const std::string body = why + "\n";
  QueueHead(status, "text/plain; charset=utf-8", body.size(), extraFields);
  if (!headOnly_) out_ += body;
  Log(status, body.size());
}

// Returns true once out_ is empty. After a partial write outStart_ keeps the position, so the next
// call continues there.
bool Connection::WriteOut() {
  while (outStart_ < out_.size()) {
    const ClientSocket::Io io = socket_.Write(out_.data() + outStart_, out_.size() - outStart_);
    if (io.status != ClientSocket::Status::Done) {
      if (io.status == ClientSocket::Status::WantRead ||
          io.status == ClientSocket::Status::WantWrite) {
        Want(io.status);
      } else {
        state_ = State::Finished;
      }
      return false;
    }
    outStart_ += io.bytes;
    // Every write that makes progress pushes the deadline out and never shortens it, so only a
    // stalled client runs into it.
    deadline_ = std::max(deadline_, now_ + std::chrono::seconds(context_.options.timeoutSeconds));
  }
  out_.clear();
  outStart_ = 0;
  return true;
}

// Empties out_ before each file piece, which keeps the head ahead of the file. True means the
// whole answer has been handed to the socket.
bool Connection::Flush() {
  std::uint64_t sent = 0;
  for (;;) {
    if (!WriteOut()) return false;
    if (fileLeft_ == 0) return true;
    // The 4 MiB share is reached after four full 1 MiB pieces on a plain socket, or 64 pieces of
    // 64 KiB over TLS. fileOffset_ and fileLeft_ let the next call carry on.
    if (sent >= kFairShare) {
      events_ = EPOLLOUT;  // still writable: the loop comes back after the others
      return false;
    }
    if (!socket_.tls()) {
      const ClientSocket::Io io =
          socket_.SendFile(file_, fileOffset_,
                           static_cast<std::size_t>(std::min<std::uint64_t>(fileLeft_, 1 << 20)));
      if (io.status != ClientSocket::Status::Done) {
        if (io.status == ClientSocket::Status::WantWrite) {
          Want(io.status);
        } else {
          state_ = State::Finished;
        }
        return false;
      }
      fileOffset_ += io.bytes;
      fileLeft_ -= io.bytes;
      sent += io.bytes;
      deadline_ = now_ + std::chrono::seconds(context_.options.timeoutSeconds);
      continue;
    }
    // TLS encrypts in user space: the file goes through the output buffer.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(fileLeft_, kReadChunk));
    // WriteOut has just emptied out_, so it can be reused as the read buffer.
    out_.resize(n);
    const ssize_t got = pread(file_, out_.data(), n, static_cast<off_t>(fileOffset_));
    if (got <= 0) {
      state_ = State::Finished;  // the file became shorter than its announced length
      return false;
    }
    // pread may return less than asked; only the bytes it gave are sent, and the next round reads
    // on from there.
    out_.resize(static_cast<std::size_t>(got));
    outStart_ = 0;
    fileOffset_ += static_cast<std::uint64_t>(got);
    fileLeft_ -= static_cast<std::uint64_t>(got);
    sent += static_cast<std::uint64_t>(got);
  }
}

// Runs only after Flush has sent everything, so fileLeft_ is 0 and out_ is empty.
void Connection::AfterSend() {
  if (file_ >= 0) close(file_);
  file_ = -1;
  if (closeAfter_) {
    socket_.ShutdownWrite();
    state_ = State::Linger;
    events_ = EPOLLIN;
    // A configured timeout shorter than the linger time wins, so a timeout of 1 second gives 1
    // second here.
    deadline_ = now_ + std::min<Clock::duration>(
                           kLinger, std::chrono::seconds(context_.options.timeoutSeconds));
    return;
  }
  // What belonged to the finished request must go: a leftover upload_ would make the next GET
  // answer as an upload, and a leftover body_ would mislead Refuse.
  head_ = RequestHead();
  body_.reset();
  upload_.reset();
  requestText_.clear();
  headOnly_ = false;
  state_ = State::Head;
  events_ = EPOLLIN;
  // Bytes already here are the next request, which has begun.
  requestBytes_ = Unread().size();
  // With nothing buffered the short idle limit applies, and ReadMore grants the full timeout at
  // the first byte. With a timeout of 30 seconds that is 5 seconds idle, then 30 for the head.
  headDeadlineSet_ = requestBytes_ > 0;
  deadline_ =
      now_ + (headDeadlineSet_
                  ? Clock::duration(std::chrono::seconds(context_.options.timeoutSeconds))
                  : Clock::duration(std::min<Clock::duration>(
                        kKeepAlive, std::chrono::seconds(context_.options.timeoutSeconds))));
}
