/*
 * Turns the index of a bundle into JSON text and back. FromJson checks from the outside in, first
 * format and version, then each asset according to its type, and stops at the first problem with a
 * message describing it. ToJson checks nothing, so it can write an index that FromJson refuses,
 * for example a texture without an entry. Both directions take type names from TypeName, which
 * ParseType searches, so the two cannot drift apart.
 */
#include "platform/assets/bundle_index.h"

#include <nlohmann/json.hpp>

#include <set>

#include "platform/assets/asset_name.h"

namespace engine {

namespace {

constexpr const char* kFormat = "tessaro-bundle";

nlohmann::json SpriteToJson(const BundleIndex::SpriteEntry& s) {
  return {{"name", s.name},
          {"rect", {s.rect.x, s.rect.y, s.rect.width, s.rect.height}},
          {"pivot", {s.pivot.x, s.pivot.y}},
          {"pixelsPerUnit", s.pixelsPerUnit}};
}

// Needs room for `size` floats in `out`. When a later element is not a number, the earlier ones
// have already been written, so `out` counts only on true.
bool NumberArray(const nlohmann::json& j, std::size_t size, float* out) {
  if (!j.is_array() || j.size() != size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Fills `s` over its defaults: a missing pivot stays at the middle and a missing pixelsPerUnit
// stays 100. Messages name only the sprite; FromJson puts the asset's name in front.
bool SpriteFromJson(const nlohmann::json& j, BundleIndex::SpriteEntry& s, std::string& error) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
    error = "a sprite without a name";
    return false;
  }
  s.name = j["name"].get<std::string>();
  float rect[4];
  // The sizes are looked at only after NumberArray has filled all four values. A width or height
  // of zero is accepted, a negative one is not.
  if (!j.contains("rect") || !NumberArray(j["rect"], 4, rect) || rect[2] < 0 || rect[3] < 0) {
    error = "sprite '" + s.name + "' has no valid rect [x, y, width, height]";
    return false;
  }
  s.rect = {rect[0], rect[1], rect[2], rect[3]};
  if (j.contains("pivot")) {
    float pivot[2];
    if (!NumberArray(j["pivot"], 2, pivot)) {
      error = "sprite '" + s.name + "' has a pivot that is not [x, y]";
      return false;
    }
    s.pivot = {pivot[0], pivot[1]};
  }
  if (j.contains("pixelsPerUnit")) {
    if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0) {
      error = "sprite '" + s.name + "' has a pixelsPerUnit that is not a positive number";
      return false;
    }
    s.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
  }
  return true;
}

}  // namespace

std::string_view BundleIndex::TypeName(AssetType type) {
  // There is no default case, so compilers that check switches over enums can point out a type
  // added without a name here.
  switch (type) {
    case AssetType::Texture:
      return "Texture";
    case AssetType::Sprite:
      return "Sprite";
    case AssetType::SpriteAtlas:
      return "SpriteAtlas";
    case AssetType::AudioClip:
      return "AudioClip";
    case AssetType::TextAsset:
      return "TextAsset";
    case AssetType::AssetBundleManifest:
      return "AssetBundleManifest";
  }
  return "?";
}

std::optional<AssetType> BundleIndex::ParseType(std::string_view name) {
  // A new AssetType must be added to this list as well, or FromJson will refuse indexes that
  // ToJson wrote with it. The match is exact, including letter case.
  for (AssetType t : {AssetType::Texture, AssetType::Sprite, AssetType::SpriteAtlas,
                      AssetType::AudioClip, AssetType::TextAsset, AssetType::AssetBundleManifest})
    if (TypeName(t) == name) return t;
  return std::nullopt;
}

std::string BundleIndex::ToJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const AssetEntry& a : assets) {
    nlohmann::json j = {{"name", a.name}, {"type", TypeName(a.type)}};
    if (!a.entry.empty()) j["entry"] = a.entry;
    // The list is written even when it is empty, because FromJson requires it for both types.
    if (a.type == AssetType::Sprite || a.type == AssetType::SpriteAtlas) {
      nlohmann::json sprites = nlohmann::json::array();
      for (const SpriteEntry& s : a.sprites) sprites.push_back(SpriteToJson(s));
      j["sprites"] = std::move(sprites);
    }
    if (a.type == AssetType::AssetBundleManifest) j["bundles"] = a.bundles;
    list.push_back(std::move(j));
  }
  nlohmann::json root = {
      {"format", kFormat}, {"version", kVersion}, {"name", bundleName}, {"assets", list}};
  return root.dump(1) + "\n";
}

std::optional<BundleIndex> BundleIndex::FromJson(std::string_view text, std::string& error) {
  // With exceptions turned off by the last argument, bad text comes back as a discarded value,
  // which is tested next.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "the index is not JSON";
    return std::nullopt;
  }
  if (!root.contains("format") || !root["format"].is_string() ||
      root["format"].get<std::string>() != kFormat) {
    error = "the index is not a bundle index";
    return std::nullopt;
  }
  // Only a whole number passes: 1 is accepted, while 1.0 is read as a floating-point value and
  // refused.
  if (!root.contains("version") || !root["version"].is_number_integer() ||
      root["version"].get<int>() != kVersion) {
    error = "the index has an unknown version";
    return std::nullopt;
  }
  BundleIndex index;
  // The bundle's name is optional; without it bundleName stays empty and reading goes on.
  if (root.contains("name") && root["name"].is_string())
    index.bundleName = root["name"].get<std::string>();
  if (!root.contains("assets") || !root["assets"].is_array()) {
    error = "the index has no asset list";
    return std::nullopt;
  }
  // Holds folded names, so "Kot" and "kot" clash even when their types differ, in keeping with
  // lookup that ignores case.
  std::set<std::string> seen;
  for (const nlohmann::json& j : root["assets"]) {
    AssetEntry a;
    // j is const, and reading an absent key of a const object is not allowed, so each contains
    // test has to come before its access.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
        j["name"].get<std::string>().empty()) {
      error = "an asset without a name";
      return std::nullopt;
    }
    a.name = j["name"].get<std::string>();
    // Stays empty for a missing type, one that is not a string and an unknown one, so all three
    // end in the same message.
    std::optional<AssetType> type;
    if (j.contains("type") && j["type"].is_string()) type = ParseType(j["type"].get<std::string>());
    if (!type) {
      error = "asset '" + a.name + "' has an unknown type";
      return std::nullopt;
    }
    a.type = *type;
    if (!seen.insert(AssetName::Fold(a.name)).second) {
      error = "asset '" + a.name + "' is listed twice";
      return std::nullopt;
    }
    // A manifest carries its data in the index itself, so it needs a bundle list, which may be
    // empty, and any "entry" it has is ignored. Every other type must name an archive entry.
    if (a.type == AssetType::AssetBundleManifest) {
      if (!j.contains("bundles") || !j["bundles"].is_array()) {
        error = "manifest asset '" + a.name + "' has no bundle list";
        return std::nullopt;
      }
      for (const nlohmann::json& b : j["bundles"]) {
        if (!b.is_string()) {
          error = "manifest asset '" + a.name + "' lists a bundle that is not a name";
          return std::nullopt;
        }
        a.bundles.push_back(b.get<std::string>());
      }
    } else {
      if (!j.contains("entry") || !j["entry"].is_string() ||
          j["entry"].get<std::string>().empty()) {
        error = "asset '" + a.name + "' names no archive entry";
        return std::nullopt;
      }
      a.entry = j["entry"].get<std::string>();
    }
    if (a.type == AssetType::Sprite || a.type == AssetType::SpriteAtlas) {
      if (!j.contains("sprites") || !j["sprites"].is_array()) {
        error = "asset '" + a.name + "' has no sprite list";
        return std::nullopt;
      }
      for (const nlohmann::json& s : j["sprites"]) {
        SpriteEntry sprite;
        if (!SpriteFromJson(s, sprite, error)) {
          // Joins both levels, as in: asset 'A': sprite 'A1' has a pivot that is not [x, y].
          error = "asset '" + a.name + "': " + error;
          return std::nullopt;
        }
        a.sprites.push_back(std::move(sprite));
      }
      // A Sprite stands for one picture area, so zero or several are refused; an atlas may hold
      // any number, even none.
      if (a.type == AssetType::Sprite && a.sprites.size() != 1) {
        error = "sprite asset '" + a.name + "' must have exactly one rect";
        return std::nullopt;
      }
    }
    index.assets.push_back(std::move(a));
  }
  return index;
}

}  // namespace engine
