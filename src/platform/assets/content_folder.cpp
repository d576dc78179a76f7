/*
 * Finds the content data folder anew on each Root call, so a changed override or environment
 * variable takes effect at once. Only the folders found by searching upwards must hold
 * settings.json; the others are returned unchecked.
 */
#include "platform/assets/content_folder.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path& Override() {
  static fs::path folder;
  return folder;
}

bool IsContentFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p / "settings.json", ec);
}

std::optional<fs::path> FolderAbove(fs::path start) {
  for (fs::path p = start; !p.empty(); p = p.parent_path()) {
    if (IsContentFolder(p / "data")) return p / "data";
    if (IsContentFolder(p / "share/tessaro/data")) return p / "share/tessaro/data";
    // The root directory is its own parent, so without this test an absolute path would loop
    // forever.
    if (p == p.parent_path()) break;
  }
  return std::nullopt;
}

}  // namespace

fs::path ContentFolder::Root() {
  if (!Override().empty()) return Override();
  // A variable that is set but empty counts as not set.
  if (const char* v = std::getenv("TESSARO_DATA_DIR"); v && *v) return v;
  if (const char* v = std::getenv("TESSARO_SOURCE_DIR"); v && *v) return fs::path(v) / "data";
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    if (auto found = FolderAbove(exe.parent_path())) return *found;
  }
  return fs::current_path(ec) / "data";
}

void ContentFolder::SetRoot(const fs::path& folder) { Override() = folder; }

}  // namespace engine
