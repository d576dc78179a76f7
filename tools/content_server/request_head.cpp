/*
 * Finds where an HTTP/1.x request head ends in the received bytes, then splits it into request
 * line, fields and decoded path. FindEnd is run on the growing buffer until it gives a position;
 * Parse then takes the finished head and returns 0 or an error status. Parse appends to `fields`,
 * so it needs a fresh object, and after an error status the members may be partly filled. The
 * lookups compare names exactly, so callers pass them in lower case.
 */
#include "content_server/request_head.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsTokenChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b <= 0x20 || b >= 0x7F) return false;
  return std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

bool IsToken(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), IsTokenChar);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Decodes in one pass, so "%2541" gives "%41" and not "A"; a "+" stays a plus. `in` must not view
// `out`, which is cleared first.
bool PercentDecode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    // Both digits must be present: "%4" has size 2, and 0 + 2 >= 2 refuses it.
    if (i + 2 >= in.size()) return false;
    const int high = HexValue(in[i + 1]);
    const int low = HexValue(in[i + 2]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

// Stepping back two bytes from `from` catches an ending split between reads: after "GET /
// HTTP/1.1\r\n\r" (17 bytes) the search resumes at 15, the first line feed, and once the last byte
// is there returns 18.
std::size_t RequestHead::FindEnd(std::string_view data, std::size_t from, std::size_t& start) {
  start = 0;
  while (start < data.size() && (data[start] == '\r' || data[start] == '\n')) ++start;
  // A blank line ends the head: "\r\n\r\n", or a bare "\n\n" from a lax client.
  for (std::size_t i = std::max(start, from > 2 ? from - 2 : 0); i < data.size(); ++i) {
    if (data[i] != '\n') continue;
    if (i + 1 < data.size() && data[i + 1] == '\n') return i + 2;
    if (i + 2 < data.size() && data[i + 1] == '\r' && data[i + 2] == '\n') return i + 3;
  }
  return std::string_view::npos;
}

int RequestHead::Parse(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines are dropped, so lines[0] is the request line and each field has a first
    // character for front() to read.
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 1);
  }
  if (lines.empty()) return 400;

  const std::string_view line = lines[0];
  const std::size_t s1 = line.find(' ');
  const std::size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
  // Exactly two spaces are accepted, so a space inside the target is a 400.
  if (s2 == std::string_view::npos || line.find(' ', s2 + 1) != std::string_view::npos) return 400;
  method = line.substr(0, s1);
  target = line.substr(s1 + 1, s2 - s1 - 1);
  version = line.substr(s2 + 1);
  if (!IsToken(method) || target.empty()) return 400;
  if (target.size() > kMaxTarget) return 414;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    // "HTTP/2.0" has the right shape and gets 505; "HTTP/2" is too short and gets 400.
    const bool looksHttp = version.size() == 8 && version.compare(0, 5, "HTTP/") == 0 &&
                           std::isdigit(static_cast<unsigned char>(version[5])) &&
                           version[6] == '.' &&
                           std::isdigit(static_cast<unsigned char>(version[7]));
    return looksHttp ? 505 : 400;
  }

  if (lines.size() - 1 > kMaxFields) return 431;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view field = lines[i];
    // A folded line (starting with white space) is obsolete and refused.
    if (field.front() == ' ' || field.front() == '\t') return 400;
    const std::size_t colon = field.find(':');
    // The token test also refuses an empty name and a space before the colon, as in "Host : a".
    if (colon == std::string_view::npos || !IsToken(field.substr(0, colon))) return 400;
    const std::string_view value = Trim(field.substr(colon + 1));
    for (char c : value)
      if (c == '\0' || c == '\r' || c == '\n') return 400;
    fields.emplace_back(Lower(field.substr(0, colon)), std::string(value));
  }

  // origin-form "/a/b?q", or absolute-form "http://host/a/b?q".
  std::string_view p = target;
  if (p.front() != '/') {
    const std::size_t scheme = p.find("://");
    if (scheme == std::string_view::npos) return 400;
    const std::size_t slash = p.find('/', scheme + 3);
    p = slash == std::string_view::npos ? std::string_view("/") : p.substr(slash);
  }
  // The query is cut off before decoding, so an escaped "%3F" stays part of the path.
  p = p.substr(0, p.find_first_of("?#"));
  if (!PercentDecode(p, path)) return 400;
  return 0;
}

bool RequestHead::Has(std::string_view name) const {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
}

// An absent field and an empty one both give an empty string; Has tells them apart.
std::string RequestHead::Value(std::string_view name) const {
  std::string out;
  for (const auto& [n, v] : fields) {
    if (n != name) continue;
    if (!out.empty()) out += ", ";
    out += v;
  }
  return out;
}

// `token` must be in lower case, since only the field's value is lowered here.
bool RequestHead::ListHas(std::string_view name, std::string_view token) const {
  const std::string all = Lower(Value(name));
  std::string_view rest = all;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (Trim(rest.substr(0, comma)) == token) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}
