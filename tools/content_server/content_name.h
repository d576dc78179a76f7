// What the content server takes as a name of a file it serves or writes: one plain file
// name. Anything else (a path, "..", a NUL or another control character, an overlong
// name) is refused with 400 before the file system is touched.
#pragma once

#include <cstddef>
#include <string_view>

class ContentName {
 public:
  static constexpr std::size_t kMaxLength = 255;  // bytes, the file systems' limit
  static bool IsPlain(std::string_view name);
};
