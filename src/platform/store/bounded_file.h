// Files that take line after line for years (the log, the analytics events) and must
// never fill the disk. When a line would take the file past its limit, the file is first
// moved to "<name>.1", replacing the older one there, and a new file begins: the newest
// lines are kept, in at most twice the limit on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

class BoundedFile {
 public:
  BoundedFile() = delete;

  // Appends `text` and a line break, creating the file and its folder when missing.
  // False when the file cannot be written (the caller decides whether to say so).
  static bool AppendLine(const std::filesystem::path& file, std::string_view text,
                         std::uintmax_t limitBytes);
  // Where the older lines go: "<file>.1".
  static std::filesystem::path Older(const std::filesystem::path& file);
};

}  // namespace engine
