// The game's built-in resources: files under one root folder, loaded by path and type and
// kept until released. A path is relative to the root, uses '/' and leaves out the file's
// extension: "audio/zintaro-pl" is audio/zintaro-pl.ogg (or .wav) as an AudioClip. Loading
// the same path twice gives the same asset. Each asset type names the file extensions it
// is read from:
//
//   AudioClip    .ogg .wav  (OGG Vorbis, WAV)
//   AudioMixer   .mixer     (JSON, see audio_mixer.h)
//
// Scene files name resources the same way ("mixer": "audio/main"); a mixer group is its
// mixer's path, '#' and the group's path ("audio/main#Master/SFX").
//
// The root is, first found: SetRoot's folder; $TESSARO_RESOURCES_DIR;
// $TESSARO_SOURCE_DIR/resources; next to the program or above it, the generated
// content/resources of a build tree, a "resources" folder, or share/tessaro/resources (an
// installed game); ./resources.
//
// Also here: the clip tables of the game (assets under the 32-bit hash of their names)
// with the operations that fill, empty and read them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {

template <typename T>
struct [[nodiscard]] ResourceResult {
  T* asset = nullptr;
  std::string error;  // names the path or the file; empty when asset is set
  explicit operator bool() const { return asset != nullptr; }
};

class Resources {
 public:
  // Reads one file as an asset; null with `error` set (naming the file) when it cannot.
  using Loader =
      std::function<std::unique_ptr<Object>(const std::filesystem::path& file, std::string& error)>;

  // An empty path goes back to the default root.
  static void SetRoot(std::filesystem::path root);
  static std::filesystem::path Root();
  // The resources folder found from `start` (the program's folder) upwards, as above;
  // empty when there is none.
  static std::filesystem::path FindAbove(const std::filesystem::path& start);

  // Null when there is none or it cannot be read; the reason goes to the log as an error.
  template <typename T>
  static T* Load(std::string_view path) {
    return static_cast<T*>(LoadLogged(typeid(T), path));
  }
  // As Load, but the reason comes back instead of going to the log.
  template <typename T>
  static ResourceResult<T> TryLoad(std::string_view path) {
    ResourceResult<Object> r = TryLoad(typeid(T), path);
    return {static_cast<T*>(r.asset), std::move(r.error)};
  }
  // The same with the type known only at run time (scene files); the asset is of `type`.
  static ResourceResult<Object> TryLoad(std::type_index type, std::string_view path);
  // For holders that share ownership (materials holding textures): the asset stays alive
  // while they hold it, even once it is released here.
  template <typename T>
  static std::shared_ptr<T> LoadShared(std::string_view path) {
    return std::static_pointer_cast<T>(SharedOf(Load<T>(path)));
  }
  // Every asset of the type in `folder` and the folders below it, ordered by path; a file
  // that cannot be read is logged as an error and left out. "" is the whole root.
  template <typename T>
  static std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (Object* o : LoadAllAny(typeid(T), folder)) out.push_back(static_cast<T*>(o));
    return out;
  }

  // Lets a loaded asset go: it is destroyed (and every Ref to it reads null) unless a
  // LoadShared holder still has it. Anything not loaded here is left alone.
  static void UnloadAsset(const Object* asset);
  static void UnloadAll();
  // The path an asset was loaded under ("audio/click"), or empty.
  static std::string PathOf(const Object* asset);
  static std::size_t loadedCount();

  // Teaches the registry a new asset type. Extensions start with '.', lower case.
  static void RegisterType(std::type_index type, std::string typeName,
                           std::vector<std::string> extensions, Loader load);

 private:
  static std::shared_ptr<Object> SharedOf(const Object* asset);
  static Object* LoadLogged(std::type_index type, std::string_view path);
  static std::vector<Object*> LoadAllAny(std::type_index type, std::string_view folder);
};

// --- clip tables ---

template <typename T>
using ResourceTable = std::map<std::int32_t, Ref<T>>;

// A 32-bit hash of the name's UTF-8 bytes (FNV-1a), the same on every machine and run.
// Two names with the same hash are one key.
std::int32_t NameHash(std::string_view name);

namespace resource_table_detail {
void LogLoaded(std::size_t count, std::string_view path, bool anyPresent);
void LogMissing(std::string_view name);
}  // namespace resource_table_detail

// Loads every asset of the type under `path` and adds each under the hash of its name,
// unless the key is there already.
template <typename T>
void LoadDir(ResourceTable<T>& table, std::string_view path) {
  const std::vector<T*> assets = Resources::LoadAll<T>(path);
  bool anyPresent = false;
  for (T* asset : assets) {
    if (!table.emplace(NameHash(asset->name), Ref<T>(asset)).second) anyPresent = true;
  }
  resource_table_detail::LogLoaded(assets.size(), path, anyPresent);
}

// Takes every asset of the type under `path` out of the table and releases it.
template <typename T>
void UnloadDir(ResourceTable<T>& table, std::string_view path) {
  for (T* asset : Resources::LoadAll<T>(path)) {
    table.erase(NameHash(asset->name));
    Resources::UnloadAsset(asset);
  }
}

// The asset under the hash of `name`; null, with a warning, when there is none.
template <typename T>
T* GetByKey(const ResourceTable<T>& table, std::string_view name) {
  auto it = table.find(NameHash(name));
  T* asset = it == table.end() ? nullptr : it->second.get();
  if (!asset) resource_table_detail::LogMissing(name);
  return asset;
}

}  // namespace engine
