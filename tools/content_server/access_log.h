// The access log: one line per request, naming the client's address, the request as it
// came (escaped, so a hostile request cannot forge or flood lines), the status and the
// bytes of the answer's body.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class AccessLog {
 public:
  using Sink = std::function<void(const std::string& line)>;  // empty: standard output

  explicit AccessLog(Sink sink) : sink_(std::move(sink)) {}
  // `request`: "GET /Tessaro/x HTTP/1.1" (already printable), or the raw first line of a
  // request that could not be parsed.
  void Write(const std::string& client, const std::string& request, int status,
             std::uint64_t bytes);

  // Control characters, quotes, backslashes and non-ASCII bytes escaped; cut past 300.
  static std::string Printable(std::string_view s);

 private:
  Sink sink_;
  std::mutex mutex_;
};
