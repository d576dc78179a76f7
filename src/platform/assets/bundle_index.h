// The index of a bundle: the entry "index.json" of its zip archive, which names every
// asset, its type and the archive entry holding its data, plus the rectangles of sprites
// and atlases and the bundle list of a manifest asset.
//
//   {"format": "tessaro-bundle", "version": 1, "name": "obrazki", "assets": [
//     {"name": "kot", "type": "Texture", "entry": "assets/kot.png"},
//     {"name": "A", "type": "SpriteAtlas", "entry": "assets/A.png",
//      "sprites": [{"name": "A1", "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5]}]},
//     {"name": "AssetBundleManifest", "type": "AssetBundleManifest",
//      "bundles": ["obrazki", "sprites"]}]}
//
// Rectangles are in pixels from the picture's bottom-left corner; pivots relative to them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace engine {

enum class AssetType { Texture, Sprite, SpriteAtlas, AudioClip, TextAsset, AssetBundleManifest };

class BundleIndex {
 public:
  static constexpr const char* kEntryName = "index.json";
  static constexpr int kVersion = 1;

  struct SpriteEntry {
    std::string name;
    Sprite::Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
  };
  struct AssetEntry {
    std::string name;
    AssetType type = AssetType::TextAsset;
    std::string entry;                 // archive entry with the data; empty for a manifest
    std::vector<SpriteEntry> sprites;  // a Sprite has one, an atlas any number
    std::vector<std::string> bundles;  // AssetBundleManifest only
  };

  std::string bundleName;
  std::vector<AssetEntry> assets;

  // Keys sorted, so equal indexes give equal bytes.
  std::string ToJson() const;
  // Nothing, with `error` set, for text that is not an index of this version.
  static std::optional<BundleIndex> FromJson(std::string_view text, std::string& error);

  static std::string_view TypeName(AssetType type);
  static std::optional<AssetType> ParseType(std::string_view name);
};

}  // namespace engine
