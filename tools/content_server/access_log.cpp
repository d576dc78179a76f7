#include "content_server/access_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

std::string Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%d/%b/%Y:%H:%M:%S +0000", &tm);
  return text;
}

}  // namespace

std::string AccessLog::Printable(std::string_view s) {
  constexpr std::size_t kMaxPrinted = 300;
  std::string out;
  for (std::size_t i = 0; i < s.size() && i < kMaxPrinted; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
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

void AccessLog::Write(const std::string& client, const std::string& request, int status,
                      std::uint64_t bytes) {
  std::string line = client + " - - [" + Now() + "] \"" + request + "\" " + std::to_string(status) +
                     " " + std::to_string(bytes);
  if (sink_) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_(line);
    return;
  }
  // One write per line, without a lock between the loops: the kernel keeps a line of a
  // few hundred bytes whole, in a file as in a pipe.
  line.push_back('\n');
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to log to: the requests are still served
    done += static_cast<std::size_t>(n);
  }
}
