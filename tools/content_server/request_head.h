// The head of one HTTP/1.x request (request line and header fields), found in the bytes a
// client sent and parsed once it is complete. Only what the content server needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct RequestHead {
  static constexpr std::size_t kMaxBytes = 16 * 1024;  // request line and fields together
  static constexpr std::size_t kMaxTarget = 8 * 1024;
  static constexpr std::size_t kMaxFields = 100;

  std::string method;
  std::string target;   // as sent
  std::string version;  // "HTTP/1.1"
  std::string path;     // the target's path, percent-decoded, without query
  std::vector<std::pair<std::string, std::string>> fields;  // names in lower case

  // Where the head in `data` ends (just past its blank line), or npos while incomplete.
  // Empty lines before the request line are skipped; `start` tells where it begins. The
  // search resumes at `from` (bytes already searched), so a trickled head costs no more.
  static std::size_t FindEnd(std::string_view data, std::size_t from, std::size_t& start);

  // Parses a complete head (without the blank line); 0, or the status that answers it
  // (400, 414, 431, 505).
  int Parse(std::string_view head);

  // The value of a field; several fields of the name are joined with ", ".
  bool Has(std::string_view name) const;
  std::string Value(std::string_view name) const;
  // Whether a comma-separated field (Connection, ...) lists `token`, in any case.
  bool ListHas(std::string_view name, std::string_view token) const;
  bool http10() const { return version == "HTTP/1.0"; }
};

// "%41" -> "A"; false for a broken escape.
bool PercentDecode(std::string_view in, std::string& out);
std::string Lower(std::string_view s);
std::string_view Trim(std::string_view s);
