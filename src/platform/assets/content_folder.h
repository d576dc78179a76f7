// The program's content data folder (scenes, languages, stages, settings): the data files
// shipped with the game, read at start-up and never written.
//
// The folder is, first found: SetRoot's folder; $TESSARO_DATA_DIR; $TESSARO_SOURCE_DIR/data;
// a "data" folder holding settings.json next to the program or above it, or under
// share/tessaro above it (an installed game); ./data.
#pragma once

#include <filesystem>

namespace engine {

class ContentFolder {
 public:
  static std::filesystem::path Root();
  // An empty path goes back to the search above.
  static void SetRoot(const std::filesystem::path& folder);
};

}  // namespace engine
