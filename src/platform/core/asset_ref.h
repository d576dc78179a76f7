// References from components to assets (sound clips, mixers, textures) in scene files: an
// asset is named by its path in the game's built-in resources ("audio/mixer"). The core
// does not know where assets come from; the resources registry installs the lookup, and
// every field of type Ref<SomeAsset> reads and writes through it. Assets are not part of
// a node tree, so a copied tree keeps pointing at the same assets.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/core/field_codec.h"

namespace engine {

class Component;
class Node;

struct AssetLookup {
  // The asset of `type` at `path`, loaded when needed; null with `error` set when there is
  // none.
  std::function<Object*(std::type_index type, const std::string& path, std::string& error)> find;
  // The path an asset was found under, or empty for one that did not come from `find`.
  std::function<std::string(const Object* asset)> pathOf;

  static AssetLookup& Installed() {
    static AssetLookup lookup;
    return lookup;
  }
};

template <typename T>
inline constexpr bool kIsAssetType =
    std::is_base_of_v<Object, T> && !std::is_base_of_v<Component, T> && !std::is_base_of_v<Node, T>;

template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<kIsAssetType<T>>> {
  static void Load(const nlohmann::json& j, Ref<T>& v, LoadContext&) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) codec_detail::WrongType(j, "an asset path");
    const std::string path = j.get<std::string>();
    const AssetLookup& lookup = AssetLookup::Installed();
    if (!lookup.find) throw LoadError("no asset registry to find \"" + path + "\" in");
    std::string error;
    T* asset = dynamic_cast<T*>(lookup.find(typeid(T), path, error));
    if (!asset) throw LoadError(error.empty() ? "no asset at \"" + path + "\"" : error);
    v = asset;
  }
  static nlohmann::json Dump(const Ref<T>& v, DumpContext&) {
    const T* asset = v.get();
    const AssetLookup& lookup = AssetLookup::Installed();
    if (!asset || !lookup.pathOf) return nullptr;
    std::string path = lookup.pathOf(asset);
    if (path.empty()) return nullptr;
    return path;
  }
  static void Remap(Ref<T>&, const RemapTable&) {}
};

}  // namespace engine
