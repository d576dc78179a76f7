#include "platform/store/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine {

namespace {

constexpr const char* kGameFolder = "tessaro";

struct PathOverrides {
  std::filesystem::path persistentData;
  std::filesystem::path cache;
};

PathOverrides& Overrides() {
  static PathOverrides overrides;
  return overrides;
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // Services and some containers run without HOME; the password database still knows.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return entry->pw_dir;
  }
  return std::filesystem::temp_directory_path();
}

// The XDG rule: the variable counts only when it holds an absolute path; otherwise the
// fallback under the home folder is used.
std::filesystem::path XdgFolder(const char* variable, const char* homeRelativeFallback) {
  const char* value = std::getenv(variable);
  if (value && *value) {
    std::filesystem::path path(value);
    if (path.is_absolute()) return path;
  }
  return HomeFolder() / homeRelativeFallback;
}

}  // namespace

std::filesystem::path Paths::PersistentDataPath() {
  const PathOverrides& overrides = Overrides();
  if (!overrides.persistentData.empty()) return overrides.persistentData;
  return XdgFolder("XDG_DATA_HOME", ".local/share") / kGameFolder;
}

std::filesystem::path Paths::CachePath() {
  const PathOverrides& overrides = Overrides();
  if (!overrides.cache.empty()) return overrides.cache;
  return XdgFolder("XDG_CACHE_HOME", ".cache") / kGameFolder;
}

void Paths::SetPersistentDataPath(const std::filesystem::path& path) {
  Overrides().persistentData = path;
}

void Paths::SetCachePath(const std::filesystem::path& path) { Overrides().cache = path; }

}  // namespace engine
