// Where the game keeps its files on this machine: the persistent data folder (log,
// preferences, screenshot, analytics) and the cache folder (downloaded bundles). Both
// follow the XDG base directories on the desktop and can be pointed elsewhere, which the
// command line (--data-dir) and the tests do.
#pragma once

#include <filesystem>

namespace engine {

class Paths {
 public:
  // $XDG_DATA_HOME/tessaro, else $HOME/.local/share/tessaro, unless overridden. The folder
  // is not created here; whoever writes into it does that.
  static std::filesystem::path PersistentDataPath();
  // $XDG_CACHE_HOME/tessaro, else $HOME/.cache/tessaro, unless overridden.
  static std::filesystem::path CachePath();

  // An empty path drops the override and goes back to the XDG folder.
  static void SetPersistentDataPath(const std::filesystem::path& path);
  static void SetCachePath(const std::filesystem::path& path);
};

}  // namespace engine
