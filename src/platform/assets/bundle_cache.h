// The bundle cache: downloaded bundle files kept by name and version under the cache
// folder (Paths::CachePath() / "bundles"), one folder per version:
//
//   bundles/<name>/<version: 32 hex digits>/__data   the bundle file
//   bundles/<name>/<version>/__info                  when it was cached (orders versions)
//                                                    and the XXH128 of the bundle file
//
// A new version is assembled beside its final place and renamed into it, and a download
// is first written to a temporary file under bundles/.tmp, so a crash never leaves a half
// bundle where the cache would find it. Temporary files of processes that are gone are
// removed whenever a download starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/hash128.h"

namespace engine {

class BundleCache {
 public:
  static std::filesystem::path Root();
  // The cache folders (one here), for listings such as the game's cache deletion.
  static std::vector<std::filesystem::path> GetAllCachePaths();

  // The bundle name of an address: its last part, without a query ("…/obrazki?x" -> "obrazki").
  static std::string NameFromUrl(std::string_view url);

  // `nameOrUrl` is a bundle name or its address.
  static bool IsVersionCached(std::string_view nameOrUrl, const Hash128& version);
  // Oldest first.
  static std::vector<Hash128> GetCachedVersions(std::string_view name);
  static bool ClearCachedVersion(std::string_view name, const Hash128& version);
  static bool ClearAllCachedVersions(std::string_view name);
  // Everything; false when something could not be removed.
  static bool ClearCache();

  // The cached bundle file of a version (whether or not it is there).
  static std::filesystem::path CachedFile(std::string_view name, const Hash128& version);
  // A fresh temporary file name for a download of `name` (the file is not created).
  static std::filesystem::path NewTemporaryFile(std::string_view name);
  // Whether the cached file of a version still has the hash it was stored with (for a
  // copy stored without one: the version itself, the bundle's hash). False, with
  // `problem`, for a missing, unreadable or damaged copy. Hashing costs about a
  // millisecond per 10 MB.
  static bool Verify(std::string_view name, const Hash128& version, std::string& problem);
  // Moves a finished download into the cache as `version`, replacing what was there.
  static bool Store(std::string_view name, const Hash128& version,
                    const std::filesystem::path& downloadedFile, std::string& error);
};

}  // namespace engine
