// An asset bundle: one file (a zip archive with the index of bundle_index.h) holding
// textures, sprites, sprite atlases, audio clips, text assets and the bundle list of the
// manifest mode. Opening reads only the archive's directory and the index; an asset is
// decoded the first time it is loaded and the same object is handed out after that.
// Asset names are matched without regard to letter case.
//
// Loaded bundles belong to the process-wide list of loaded bundles; Unload() destroys
// the bundle, so Refs to it read null. Its loaded assets:
//   Unload(true)  are destroyed (a Ref to one reads null), except those that a shared
//                 holder (LoadAssetShared) still has;
//   Unload(false) are handed to the kept-assets list, where they stay alive (Refs stay
//                 valid) until DestroyKeptAssets().
//
// Bundles hold data only; nothing in one is ever executed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/bundle_index.h"
#include "platform/core/object.h"

namespace engine {

class AssetBundleManifest;
class AudioClip;
class SpriteAtlas;
class Sprite;
class TextAsset;
class Texture;

template <typename T>
struct AssetTypeOf;
template <>
struct AssetTypeOf<Texture> {
  static constexpr AssetType value = AssetType::Texture;
};
template <>
struct AssetTypeOf<Sprite> {
  static constexpr AssetType value = AssetType::Sprite;
};
template <>
struct AssetTypeOf<SpriteAtlas> {
  static constexpr AssetType value = AssetType::SpriteAtlas;
};
template <>
struct AssetTypeOf<AudioClip> {
  static constexpr AssetType value = AssetType::AudioClip;
};
template <>
struct AssetTypeOf<TextAsset> {
  static constexpr AssetType value = AssetType::TextAsset;
};
template <>
struct AssetTypeOf<AssetBundleManifest> {
  static constexpr AssetType value = AssetType::AssetBundleManifest;
};

class AssetBundle : public Object {
 public:
  // Nothing, with `error` set, when the file is missing, is not a zip archive, or has no
  // readable index. `label` names the bundle in error texts (default: the file name).
  static AssetBundle* LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr,
                                   std::string label = {});
  // The same from a bundle file's bytes (a download that is not cached).
  static AssetBundle* LoadFromMemory(std::vector<std::uint8_t> bytes, std::string* error = nullptr,
                                     std::string label = {});

  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);
  // Destroys what Unload(false) kept alive.
  static void DestroyKeptAssets();
  static std::size_t KeptAssetCount();

  ~AssetBundle() override;

  bool Contains(std::string_view assetName) const;
  // The names as the bundle was built with them, in index order.
  std::vector<std::string> GetAllAssetNames() const;
  std::optional<AssetType> GetAssetType(std::string_view assetName) const;

  // The asset of that name as `type`: nothing when the bundle has no such asset or it
  // cannot be had as that type (a text as a texture). A picture can be had as a Texture
  // and as a Sprite (the whole picture unless the bundle gives its rectangle). A stored
  // asset that cannot be decoded is logged, naming the bundle and the asset. Loading it
  // again gives the same object. Keep it in a Ref; it lives until the bundle is unloaded.
  Object* LoadAsset(std::string_view assetName, AssetType type);
  template <typename T>
  T* LoadAsset(std::string_view assetName) {
    return static_cast<T*>(LoadAsset(assetName, AssetTypeOf<T>::value));
  }
  // For holders that share ownership (materials holding textures): the asset stays alive
  // while they hold it, also after the bundle is unloaded.
  std::shared_ptr<Object> LoadAssetShared(std::string_view assetName, AssetType type);
  template <typename T>
  std::shared_ptr<T> LoadAssetShared(std::string_view assetName) {
    return std::static_pointer_cast<T>(LoadAssetShared(assetName, AssetTypeOf<T>::value));
  }
  // The stored bytes of an asset, undecoded; nothing (with `error`) when absent or unreadable.
  std::optional<std::vector<std::uint8_t>> LoadAssetBytes(std::string_view assetName,
                                                          std::string* error = nullptr);

  // Destroys this bundle (see above). The pointer is invalid afterwards.
  void Unload(bool unloadAllLoadedObjects);

  const std::filesystem::path& path() const { return path_; }  // empty when from memory

 private:
  struct Archive;
  struct Entry {
    BundleIndex::AssetEntry asset;
    std::int64_t zipIndex = -1;
  };

  AssetBundle();
  static AssetBundle* Open(std::unique_ptr<Archive> archive, std::string label, std::string* error);
  const Entry* Find(std::string_view assetName) const;
  // At most `maxSize` bytes (and never more than any entry may have).
  bool ReadEntry(std::int64_t zipIndex, std::vector<std::uint8_t>& out, std::string& error,
                 std::uint64_t maxSize = UINT64_MAX) const;
  std::shared_ptr<Object> Decode(const Entry& entry, AssetType type);

  std::unique_ptr<Archive> archive_;
  std::filesystem::path path_;
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> byFoldedName_;
  std::map<std::pair<std::string, AssetType>, std::shared_ptr<Object>> loaded_;
};

}  // namespace engine
