// Builds a bundle file and its manifest from a folder; the tool tessaro-bundle and the
// content build use it. Every file under the folder (sorted, hidden files skipped)
// becomes one asset named by its file name without the extension:
//
//   kot.png, kot.jpg, kot.jpeg   Texture (also loadable as a whole-picture Sprite)
//   kot.png + kot.sprite.json    Sprite: {"rect": [x, y, w, h], "pivot": [0.5, 0.5],
//                                "pixelsPerUnit": 100}  (rect from the bottom-left corner)
//   A.png + A.atlas.json         SpriteAtlas: {"sprites": [{"name": "A1", "rect": [...],
//                                "pivot": [...]}, ...]}
//   a.ogg, a.wav                 AudioClip
//   x.txt, .json, .xml, .csv, .bytes   TextAsset
//   AssetBundleManifest.json     AssetBundleManifest: {"bundles": ["obrazki", ...]}
//
// Two files giving the same name (ignoring case) or a file of any other kind stop the
// build with an error. The same inputs give byte-identical output: entries are sorted,
// their times fixed, and files that do not shrink are stored, not compressed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/bundle_index.h"
#include "platform/assets/hash128.h"

namespace engine {

class AssetBundleBuilder {
 public:
  struct Result {
    std::uint32_t crc = 0;
    Hash128 hash;
    std::vector<std::pair<std::string, AssetType>> assets;
  };

  // Writes `out` and `out` + ".manifest" (each through a temporary file, so a failed build
  // leaves no half file). The bundle's name is the out file's name.
  static std::optional<Result> BuildFromFolder(const std::filesystem::path& folder,
                                               const std::filesystem::path& out,
                                               std::string& error);

  static std::filesystem::path ManifestPath(const std::filesystem::path& bundleFile);
};

}  // namespace engine
