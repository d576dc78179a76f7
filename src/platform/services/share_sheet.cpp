/*
 * Saves a picture and its text under one name in the pictures folder, then starts the desktop's
 * opener on that folder. Share works in steps that build on each other: folder, free name,
 * picture, text, opener. A failure before the text is written ends the call with an error, while
 * an opener that fails leaves the share counted as saved. An installed launcher takes the place of
 * SpawnDetached.
 */
#include "platform/services/share_sheet.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/core/log.h"

// POSIX leaves it to the program to declare environ. Passing it to the spawn gives the opener the
// game's own environment.
extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpener = "xdg-open";

ShareSheet::Launcher& InstalledLauncher() {
  static ShareSheet::Launcher launcher;
  return launcher;
}

fs::path Home() {
  const char* home = std::getenv("HOME");
  // A HOME that is set but empty counts as unset.
  return home && *home ? fs::path(home) : fs::temp_directory_path();
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs; empty when it is not there.
fs::path FromUserDirs() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path file =
      (config && *config ? fs::path(config) : Home() / ".config") / "user-dirs.dirs";
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("XDG_PICTURES_DIR=")) continue;
    // 17 is the length of XDG_PICTURES_DIR=, so v starts at the value.
    std::string v = line.substr(17);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // The slash after $HOME is skipped too, because joining a path that starts with '/' would
    // discard the home folder. "$HOME/Pictures" leaves "Pictures" to join; "$HOME" alone leaves
    // nothing.
    if (v.starts_with("$HOME")) return Home() / v.substr(v.size() > 5 && v[5] == '/' ? 6 : 5);
    // Any other value, such as a relative path, is passed over and the search goes on with the
    // next line.
    if (v.starts_with("/")) return v;
  }
  return {};
}

bool FoundOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  std::size_t start = 0;
  // Visits the entries between the colons: for "/usr/bin:/bin" start is 0 and then 9. The last
  // entry has no colon after it, so it takes the rest of the string and ends the loop.
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// "Tessaro-20261223-005912" and, when taken, "-2", "-3"... so no share replaces another.
fs::path FreeStem(const fs::path& folder, bool withPicture) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "Tessaro-%Y%m%d-%H%M%S", &local);
  std::error_code ec;
  for (int n = 1;; ++n) {
    const std::string stem = n == 1 ? stamp : std::string(stamp) + "-" + std::to_string(n);
    const bool taken = fs::exists(folder / (stem + ".txt"), ec) ||
                       (withPicture && fs::exists(folder / (stem + ".jpg"), ec));
    if (!taken) return folder / stem;
  }
}

}  // namespace

fs::path ShareSheet::PicturesFolder() {
  if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
  fs::path fromFile = FromUserDirs();
  if (!fromFile.empty()) return fromFile;
  return Home() / "Pictures";
}

void ShareSheet::SetLauncher(Launcher launcher) { InstalledLauncher() = std::move(launcher); }

bool ShareSheet::SpawnDetached(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "nothing to start";
    return false;
  }
  // Checked before the spawn so that a missing program gets a plain message instead of a system
  // error text.
  if (!FoundOnPath(argv[0])) {
    error = argv[0] + " is not installed";
    return false;
  }
  std::vector<char*> args;
  // The pointers lead into the strings of argv, which must stay unchanged until the spawn returns.
  // The null added after them marks the end of the list.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // The error number is the return value here; errno is not used.
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    error =
        "cannot start " + argv[0] + ": " + std::error_code(rc, std::generic_category()).message();
    return false;
  }
  // The opener may stay a while (some desktops keep it until the window closes); its exit
  // is collected aside so it never lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    // Blocks until the opener ends, which is why it runs on a thread of its own and not in the
    // caller.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

ShareSheet::Result ShareSheet::Share(const Request& request) {
  Result r;
  r.folder = PicturesFolder() / "Tessaro";
  std::error_code ec;
  fs::create_directories(r.folder, ec);
  // A folder that already exists is not an error.
  if (ec) {
    r.error = "cannot make " + r.folder.string() + ": " + ec.message();
    Debug::LogError("Share: " + r.error);
    return r;
  }
  const bool withPicture = !request.file.empty();
  const fs::path stem = FreeStem(r.folder, withPicture);
  if (withPicture) {
    r.picture = stem.string() + request.file.extension().string();
    fs::copy_file(request.file, r.picture, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      r.error = "cannot copy " + request.file.string() + ": " + ec.message();
      Debug::LogError("Share: " + r.error);
      return r;
    }
  }
  // The same stem as the picture, so the two files sort side by side.
  r.textFile = stem.string() + ".txt";
  {
    std::ofstream out(r.textFile, std::ios::binary | std::ios::trunc);
    if (!request.subject.empty()) out << request.subject << "\n\n";
    out << request.text << "\n";
    // A stream stays failed after an error, so this one test also catches a file that could not be
    // opened, and the flush brings out errors in text still buffered.
    if (!out.flush()) {
      r.error = "cannot write " + r.textFile.string();
      Debug::LogError("Share: " + r.error);
      return r;
    }
  }
  // From here on an error concerns only the opening of the folder. Callers must therefore judge a
  // share by saved, not by whether error is empty.
  r.saved = true;

  const std::vector<std::string> argv = {kOpener, r.folder.string()};
  std::string why;
  const Launcher& launcher = InstalledLauncher();
  r.opened = launcher ? launcher(argv, why) : SpawnDetached(argv, why);
  if (r.opened) {
    Debug::Log("Share: saved " + (withPicture ? r.picture.string() + " and " : std::string()) +
               r.textFile.string() + ", opening " + r.folder.string());
  } else {
    r.error = why;
    Debug::Log("Share: saved " + (withPicture ? r.picture.string() + " and " : std::string()) +
               r.textFile.string() + " (the folder cannot be opened: " + why + ")");
  }
  return r;
}

}  // namespace engine
