/*
 * Serves the files of one folder over HTTP or HTTPS and appends uploaded logs to files in another.
 * Start sets up the httplib server and binds the port on the caller's thread, so failures are
 * reported there, then leaves listening to a thread of its own. Requests run on httplib's worker
 * threads and share the Impl: the options are just read, while log lines and uploads each have a
 * mutex. Stop ends the listening, joins the thread and then drops the server, in that order. Start
 * and Stop take no lock themselves, so their calls must not overlap.
 */
#include "content_server/content_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "content_server/content_name.h"

namespace {

constexpr const char* kUploadScript = "/php/tessaro.php";
// Bytes read from a file per write to the client.
constexpr std::size_t kChunk = 64 * 1024;

// A request path as it may be printed: control characters and non-ASCII bytes escaped,
// long paths cut, so a hostile request cannot forge or flood log lines.
std::string Printable(const std::string& s) {
  constexpr std::size_t kMaxPrinted = 300;
  std::string out;
  for (std::size_t i = 0; i < s.size() && i < kMaxPrinted; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      // Each escaped byte grows to four characters, so a newline prints as \x0a. Quotes and
      // backslashes are escaped too, because the log puts the request in quotes.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (s.size() > kMaxPrinted) out += "...(" + std::to_string(s.size()) + " bytes)";
  return out;
}

std::string Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // The reentrant form, because several workers may log at once. It gives UTC, which the fixed
  // +0000 below relies on.
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%d/%b/%Y:%H:%M:%S +0000", &tm);
  return text;
}

// Phrases for the error handler in Start, which fills in errors that arrive without a body.
const char* Reason(int status) {
  switch (status) {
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
    case 416:
      return "Range Not Satisfiable";
    case 500:
      return "Internal Server Error";
    default:
      return "Error";
  }
}

// The body set here is never empty, so the error handler leaves it as it is.
void PlainError(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(why + "\n", "text/plain; charset=utf-8");
}

// An open file of the root, shared by the content provider for as long as it sends.
struct OpenFile {
  // Stays -1 until a file is open, so a failed open leaves nothing to close.
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

struct ContentServer::Impl {
  ContentServerOptions options;
  AccessLog accessLog;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  // -1 until the first successful bind; atomic because port() may be called from any thread.
  std::atomic<int> port{-1};
  std::mutex uploadMutex;  // appends to one file never interleave
  std::mutex logMutex;

  void Log(const httplib::Request& req, const httplib::Response& res) {
    // A file sent through the content provider leaves the body empty, so its size is taken from
    // the Content-Length header.
    std::size_t bytes = res.body.size();
    if (bytes == 0 && res.has_header("Content-Length"))
      bytes = static_cast<std::size_t>(
          std::strtoull(res.get_header_value("Content-Length").c_str(), nullptr, 10));
    const std::string line = (req.remote_addr.empty() ? "-" : req.remote_addr) + " - - [" + Now() +
                             "] \"" + Printable(req.method) + " " + Printable(req.path) + " " +
                             Printable(req.version) + "\" " + std::to_string(res.status) + " " +
                             std::to_string(bytes);
    // The line is built before the lock, which covers just the output. The callback runs with the
    // mutex held, so its calls come one at a time and a slow one delays other requests.
    std::lock_guard<std::mutex> lock(logMutex);
    if (accessLog) {
      accessLog(line);
    } else {
      std::fprintf(stdout, "%s\n", line.c_str());
      std::fflush(stdout);
    }
  }

  // The name after "<prefix>/", or nothing when the path is outside the prefix.
  std::optional<std::string> NameIn(const std::string& path) const {
    // The slash belongs to the match: with prefix "/a", "/a/x.bin" gives "x.bin" and "/a/" an
    // empty name, while "/ab/x.bin" gives nothing.
    const std::string start = options.prefix + "/";
    if (path.size() < start.size() || path.compare(0, start.size(), start) != 0)
      return std::nullopt;
    return path.substr(start.size());
  }

  void Get(const httplib::Request& req, httplib::Response& res) {
    std::optional<std::string> name = NameIn(req.path);
    if (!name || name->empty()) return PlainError(res, 404, "Not Found");  // no listings
    if (!ContentName::IsPlain(*name)) return PlainError(res, 400, "Bad Request: not a plain name");
    const std::filesystem::path file = options.root / *name;
    // Shared ownership, because httplib calls the provider after Get has returned; the descriptor
    // closes when the last copy of the provider goes.
    auto open = std::make_shared<OpenFile>();
    // Never through a link: the root holds files, not ways out of it.
    open->fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // fstat asks about the open descriptor, not the path, so the file that is checked is the file
    // that is sent. The type test is needed because a directory can be opened for reading as well.
    if (open->fd < 0 || fstat(open->fd, &info) != 0 || !S_ISREG(info.st_mode))
      return PlainError(res, 404, "Not Found");
    const auto size = static_cast<std::size_t>(info.st_size);
    const bool text = file.extension() == ".manifest";
    res.set_content_provider(
        size, text ? "text/plain; charset=utf-8" : "application/octet-stream",
        [open](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // Each call sends one piece and httplib asks again from the new offset: 150000 bytes go
          // out as 65536, 65536 and 18928.
          std::vector<char> buffer(std::min(length, kChunk));
          // pread takes the offset with the call, so a range request can start anywhere without
          // moving a file position.
          const ssize_t n =
              pread(open->fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
          // Returning false ends the transfer. It happens on a read error, or when the file has
          // become shorter than the size already announced.
          if (n <= 0) return false;
          return sink.write(buffer.data(), static_cast<std::size_t>(n));
        });
  }

  void Post(const httplib::Request& req, httplib::Response& res) {
    if (req.path != options.prefix + kUploadScript) return PlainError(res, 404, "Not Found");
    if (!req.is_multipart_form_data()) return PlainError(res, 400, "Bad Request: not a form");
    // The form needs a part `co` holding exactly "log" and a part `s` with the file, whose own
    // file name decides where it is stored.
    if (!req.has_file("co") || req.get_file_value("co").content != "log")
      return PlainError(res, 400, "Bad Request: unknown form");
    if (!req.has_file("s")) return PlainError(res, 400, "Bad Request: no file part");
    const httplib::MultipartFormData part = req.get_file_value("s");
    if (!ContentName::IsPlain(part.filename))
      return PlainError(res, 400, "Bad Request: not a plain file name");
    const std::filesystem::path file = options.uploads / part.filename;
    // Held until the function returns, so one upload is written completely before the next begins,
    // even if they go to different files.
    std::lock_guard<std::mutex> lock(uploadMutex);
    // O_APPEND adds a further upload of the same name to the end of the file instead of replacing
    // it. A link under that name is refused, as in Get.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return PlainError(res, 500, "Internal Server Error: cannot store the upload");
    std::size_t written = 0;
    // write may take fewer bytes than it is given, so the rest is offered again until everything
    // is stored or a call fails.
    while (written < part.content.size()) {
      const ssize_t n = write(fd, part.content.data() + written, part.content.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    close(fd);
    if (written != part.content.size())
      return PlainError(res, 500, "Internal Server Error: cannot store the upload");
    res.set_content("OK\n", "text/plain; charset=utf-8");
  }
};

// Keeps the settings and nothing more; folders, certificate and port are first touched in Start.
ContentServer::ContentServer(ContentServerOptions options, AccessLog accessLog)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->accessLog = std::move(accessLog);
}

// Destroying a thread that is still joinable would end the program, and the handlers use the Impl,
// so both have to be finished first.
ContentServer::~ContentServer() { Stop(); }

bool ContentServer::Start(std::string& error) {
  Impl& s = *impl_;
  // The server pointer doubles as the started flag. Every failure below leaves it empty, so Start
  // can be tried again.
  if (s.server) {
    error = "already started";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(s.options.uploads, ec);
  // What counts is that the folder exists now, whether it was just made or was there before.
  if (!std::filesystem::is_directory(s.options.uploads, ec)) {
    error = "cannot create the uploads folder " + s.options.uploads.string();
    return false;
  }
  if (s.options.tls()) {
    // Kept in a local until it proves valid, so that a bad certificate does not leave the object
    // looking started.
    auto tls = std::make_unique<httplib::SSLServer>(s.options.cert.c_str(), s.options.key.c_str());
    if (!tls->is_valid()) {
      error = "cannot use the certificate " + s.options.cert.string() + " with the key " +
              s.options.key.string();
      return false;
    }
    s.server = std::move(tls);
  } else {
    s.server = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *s.server;
  server.set_payload_max_length(static_cast<std::size_t>(s.options.maxUpload));
  server.set_read_timeout(s.options.timeoutSeconds, 0);
  server.set_write_timeout(s.options.timeoutSeconds, 0);
  // Short: an idle kept-alive connection holds a worker, and stopping waits for it.
  server.set_keep_alive_timeout(1);
  // The handlers hold a reference to the Impl, which lives on the heap and outlasts the server
  // because Stop runs before it is destroyed.
  server.set_logger(
      [&s](const httplib::Request& req, const httplib::Response& res) { s.Log(req, res); });
  // Gives errors raised by httplib itself a body as well: an upload over the limit answers "413
  // Payload Too Large".
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty())
      res.set_content(std::to_string(res.status) + " " + Reason(res.status) + "\n",
                      "text/plain; charset=utf-8");
  });
  // Every path comes to the handlers, which decide; the pattern matches any bytes.
  server.Get(R"([\s\S]*)",
             [&s](const httplib::Request& req, httplib::Response& res) { s.Get(req, res); });
  server.Post(R"([\s\S]*)",
              [&s](const httplib::Request& req, httplib::Response& res) { s.Post(req, res); });

  const int wanted = s.options.EffectivePort();
  int bound = -1;
  // Port 0 lets the system pick a free port; `bound` then holds the one it chose.
  if (wanted == 0) {
    bound = server.bind_to_any_port(s.options.host);
  } else if (server.bind_to_port(s.options.host, wanted)) {
    bound = wanted;
  }
  if (bound <= 0) {
    error = "cannot listen on " + s.options.host + ":" + std::to_string(wanted);
    s.server.reset();
    return false;
  }
  // Stored before the thread starts, so port() and baseUrl() are right as soon as Start returns.
  s.port = bound;
  // The thread uses the server by reference, which is why Stop joins it before the reset.
  s.thread = std::thread([&server] { server.listen_after_bind(); });
  return true;
}

// Does nothing when the server is not running, so calling it twice, or before the destructor does,
// is fine.
void ContentServer::Stop() {
  Impl& s = *impl_;
  if (!s.server) return;
  s.server->stop();
  if (s.thread.joinable()) s.thread.join();
  s.server.reset();
}

// Keeps the last bound port after Stop.
int ContentServer::port() const { return impl_->port; }

std::string ContentServer::baseUrl() const {
  const Impl& s = *impl_;
  std::string host = s.options.host;
  // A colon in the host means an IPv6 address, which needs brackets to set it apart from the port:
  // "::1" on port 8080 becomes "[::1]:8080".
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return std::string(s.options.tls() ? "https://" : "http://") + host + ":" +
         std::to_string(s.port) + s.options.prefix;
}
