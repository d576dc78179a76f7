// Asset and bundle names. Assets are found without regard to letter case, also for the
// letters of the game's languages ("Ą" finds "ą", "Ж" finds "ж"): names are compared
// in a folded form (UTF-8, lower case for Latin, Greek and Cyrillic letters).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class AssetName {
 public:
  // The folded form; bytes that are not valid UTF-8 stay as they are.
  static std::string Fold(std::string_view name);
  static bool Equal(std::string_view a, std::string_view b);

  // Longest plain name (bytes): what every file system here takes as one name.
  static constexpr std::size_t kMaxLength = 255;
  // A name that can be a single file name: not empty, not "." or "..", at most kMaxLength
  // bytes, no '/', '\\' or control characters (NUL included).
  static bool IsPlain(std::string_view name);
};

}  // namespace engine
