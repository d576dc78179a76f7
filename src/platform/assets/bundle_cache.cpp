/*
 * Keeps downloaded bundle files on disk by name and version; the folder tree is the state, and
 * memory holds only a stamp and a counter. A download is written to the path from
 * NewTemporaryFile, then Store hashes it, assembles a staging folder with the data and an info
 * file, and renames that into place. IsVersionCached and GetCachedVersions look only at what
 * exists, while Verify reads the whole file and compares hashes. The process id in temporary and
 * staging names lets a later call tell leftovers from work still running.
 */
#include "platform/assets/bundle_cache.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/assets/asset_name.h"
#include "platform/store/paths.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDataFile = "__data";
constexpr const char* kInfoFile = "__info";
constexpr const char* kTempFolder = ".tmp";

// Strictly increasing within the process and, through the clock, across runs: the order
// in which versions were cached.
std::uint64_t NextCacheStamp() {
  static std::uint64_t last = 0;
  const auto now =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
  // A clock that stands still or steps back still gives a new stamp: with last at 500 and now at
  // 480 the result is 501.
  last = std::max(last + 1, now);
  return last;
}

// Expects the stamp as the first two words of the file, the way Store writes it. A missing or
// different file gives 0, which makes that version sort as the oldest.
std::uint64_t ReadStamp(const fs::path& info) {
  std::ifstream in(info);
  std::string word;
  std::uint64_t stamp = 0;
  if (in >> word >> stamp && word == "cached:") return stamp;
  return 0;
}

// The "xxh128:" line of an __info file; the zero hash when there is none.
Hash128 ReadStoredHash(const fs::path& info) {
  std::ifstream in(info);
  std::string word, value;
  // Reads the file as pairs of words, so the "cached:" pair is passed over and the next pair gives
  // the hash. This holds only while each line has exactly one key and one value without spaces.
  while (in >> word >> value)
    if (word == "xxh128:") return Hash128::Parse(value);
  return {};
}

// A name that does not start with a positive number and a dash counts as abandoned, so a stray
// file in the temporary folder is removed as well. Names with this process's own id are kept.
bool ProcessIsGone(const std::string& fileName) {
  // "<pid>-<counter>-<name>.part"
  const std::size_t dash = fileName.find('-');
  if (dash == std::string::npos) return true;
  char* end = nullptr;
  const long pid = std::strtol(fileName.c_str(), &end, 10);
  if (end != fileName.c_str() + dash || pid <= 0) return true;
  if (pid == static_cast<long>(getpid())) return false;
  // Signal 0 sends nothing and only tests whether the process exists. A failure for lack of
  // permission means it is running under another user, so only ESRCH counts as gone.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveAbandonedTemporaries(const fs::path& folder) {
  std::error_code ec;
  // A failed removal does not end the walk, because increment() resets ec before the condition
  // reads it again.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
    if (ProcessIsGone(it->path().filename().string())) fs::remove_all(it->path(), ec);
}

fs::path NameFolder(std::string_view name) { return BundleCache::Root() / std::string(name); }

}  // namespace

fs::path BundleCache::Root() { return Paths::CachePath() / "bundles"; }

std::vector<fs::path> BundleCache::GetAllCachePaths() { return {Root()}; }

std::string BundleCache::NameFromUrl(std::string_view url) {
  // The query goes first, so that a slash inside it is not taken for a path separator:
  // "a/obrazki/?x=b/c" becomes "a/obrazki/", then "a/obrazki", then "obrazki". A plain bundle name
  // comes through unchanged.
  url = url.substr(0, url.find_first_of("?#"));
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  const std::size_t slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

fs::path BundleCache::CachedFile(std::string_view name, const Hash128& version) {
  return NameFolder(name) / version.ToString() / kDataFile;
}

bool BundleCache::IsVersionCached(std::string_view nameOrUrl, const Hash128& version) {
  const std::string name = NameFromUrl(nameOrUrl);
  if (!AssetName::IsPlain(name)) return false;
  std::error_code ec;
  return fs::is_regular_file(CachedFile(name, version), ec);
}

std::vector<Hash128> BundleCache::GetCachedVersions(std::string_view name) {
  if (!AssetName::IsPlain(name)) return {};
  std::vector<std::pair<std::uint64_t, Hash128>> found;
  std::error_code ec;
  for (auto it = fs::directory_iterator(NameFolder(name), ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string folder = it->path().filename().string();
    // The zero hash does not count as valid, yet it is a possible version, so its folder is
    // recognised by comparing the text.
    const Hash128 version = Hash128::Parse(folder);
    // Only finished versions: a folder still being assembled has a longer name.
    if (folder.size() != 32 || (!version.isValid() && folder != Hash128{}.ToString())) continue;
    std::error_code fileError;
    if (!fs::is_regular_file(it->path() / kDataFile, fileError)) continue;
    found.emplace_back(ReadStamp(it->path() / kInfoFile), version);
  }
  // Pairs sort by stamp first and by version when stamps are equal, so stamps 30, 0 and 10 come
  // out as 0, 10, 30.
  std::sort(found.begin(), found.end());
  std::vector<Hash128> versions;
  for (const auto& [stamp, version] : found) versions.push_back(version);
  return versions;
}

bool BundleCache::ClearCachedVersion(std::string_view name, const Hash128& version) {
  if (!AssetName::IsPlain(name)) return false;
  std::error_code ec;
  const fs::path folder = NameFolder(name) / version.ToString();
  if (!fs::exists(folder, ec)) return false;
  fs::remove_all(folder, ec);
  return !ec;
}

bool BundleCache::ClearAllCachedVersions(std::string_view name) {
  if (!AssetName::IsPlain(name)) return false;
  std::error_code ec;
  const fs::path folder = NameFolder(name);
  // Having nothing cached is a success here, whereas ClearCachedVersion returns false for a
  // version that is absent.
  if (!fs::exists(folder, ec)) return true;
  fs::remove_all(folder, ec);
  return !ec;
}

bool BundleCache::ClearCache() {
  std::error_code ec;
  const fs::path root = Root();
  bool ok = true;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
    // Downloads of this process that are still running keep their temporary files.
    if (it->path().filename() == kTempFolder) continue;
    // A separate error code keeps the walk going after a failed removal; the failure is remembered
    // in ok.
    std::error_code removeError;
    fs::remove_all(it->path(), removeError);
    ok = ok && !removeError;
  }
  return ok;
}

fs::path BundleCache::NewTemporaryFile(std::string_view name) {
  static std::uint64_t counter = 0;
  const fs::path folder = Root() / kTempFolder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  RemoveAbandonedTemporaries(folder);
  // The name becomes part of a path, so one that is not plain, for example with a slash in it, is
  // replaced. For process 4711 the second call with "obrazki" gives "4711-2-obrazki.part".
  const std::string safeName = AssetName::IsPlain(name) ? std::string(name) : "bundle";
  return folder /
         (std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" + safeName + ".part");
}

bool BundleCache::Verify(std::string_view name, const Hash128& version, std::string& problem) {
  const fs::path file = CachedFile(name, version);
  Hash128 expected = ReadStoredHash(file.parent_path() / kInfoFile);
  // The version may be made from a plain number, which says nothing about the content, so it
  // serves as the expected hash only when the info file has none.
  if (!expected.isValid()) expected = version;
  const std::optional<Hash128> actual = Hash128::ComputeFile(file);
  if (!actual) {
    problem = "the cached copy of '" + std::string(name) + "' cannot be read";
    return false;
  }
  if (*actual != expected) {
    problem = "the cached copy of '" + std::string(name) + "' version " + version.ToString() +
              " is damaged (its hash is " + actual->ToString() + ", not " + expected.ToString() +
              ")";
    return false;
  }
  return true;
}

bool BundleCache::Store(std::string_view name, const Hash128& version,
                        const fs::path& downloadedFile, std::string& error) {
  if (!AssetName::IsPlain(name)) {
    error = "'" + std::string(name) + "' cannot be cached: not a plain bundle name";
    return false;
  }
  // Kept with the copy, so that damage done to it later is noticed when it is opened.
  const std::optional<Hash128> hash = Hash128::ComputeFile(downloadedFile);
  if (!hash) {
    error = "cannot read the download " + downloadedFile.string();
    return false;
  }
  std::error_code ec;
  const fs::path folder = NameFolder(name);
  const fs::path final = folder / version.ToString();
  // Staging lies in the same folder as the final place, so one rename finishes the job. Its name
  // is longer than 32 characters, which makes GetCachedVersions skip it, and it carries the
  // process id for the clean-up at the end.
  const fs::path staging = folder / (version.ToString() + "." + std::to_string(getpid()) + "." +
                                     std::to_string(NextCacheStamp()));
  fs::create_directories(staging, ec);
  if (ec) {
    error = "cannot create " + staging.string() + ": " + ec.message();
    return false;
  }
  {
    std::ofstream info(staging / kInfoFile, std::ios::trunc);
    info << "cached: " << NextCacheStamp() << "\n"
         << "xxh128: " << hash->ToString() << "\n";
    if (!info) {
      error = "cannot write " + (staging / kInfoFile).string();
      fs::remove_all(staging, ec);
      return false;
    }
  }
  // A rename cannot cross file systems; the temporary folder meets this by lying under the same
  // root. If it fails, the download stays where it was and is left to the caller.
  fs::rename(downloadedFile, staging / kDataFile, ec);
  if (ec) {
    error = "cannot move the download into the cache: " + ec.message();
    fs::remove_all(staging, ec);
    return false;
  }
  // A version that is already there is replaced by the newer copy.
  fs::remove_all(final, ec);
  // The old folder had to go first, since a rename cannot replace a folder that still has files in
  // it. On failure the download is removed along with staging, as it has already been moved there.
  fs::rename(staging, final, ec);
  if (ec) {
    error = "cannot place " + final.string() + ": " + ec.message();
    fs::remove_all(staging, ec);
    return false;
  }
  // Folders left half-assembled by a crash of an earlier run.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // In "<32 digits>.4711.99" the process id starts at index 33 and ends before the next dot,
    // giving "4711". The dash added below makes it the form ProcessIsGone parses.
    if (entry.size() > 33 && entry[32] == '.') {
      const std::string owner = entry.substr(33, entry.find('.', 33) - 33);
      if (ProcessIsGone(owner + "-")) {
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
      }
    }
  }
  return true;
}

}  // namespace engine
