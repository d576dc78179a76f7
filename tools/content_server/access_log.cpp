#include "content_server/access_log.h"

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
  const std::string line = client + " - - [" + Now() + "] \"" + request + "\" " +
                           std::to_string(status) + " " + std::to_string(bytes);
  std::lock_guard<std::mutex> lock(mutex_);
  if (sink_) {
    sink_(line);
  } else {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}
