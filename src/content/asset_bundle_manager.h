// AssetBundleManager: fetches the game's asset bundles from the content server or a local
// folder, keeps one record per bundle name and hands out bundles and their assets. For a
// download it first fetches the small manifest next to the bundle, takes the bundle's
// CRC and hash from it and asks the bundle cache for exactly that version, so an
// unchanged bundle comes from the cache and a changed one is downloaded again. What is
// cached is the offline copy: a manifest that cannot be read (missing, too slow, too
// large, without a hash) falls back to the most recent cached version and never clears
// the cache, and a version that cannot be downloaded falls back to the newest cached one
// that passes its check.
//
// Reached through instance(): the manager found in the loaded scenes, or a new node
// "AssetBundleManager" made for it. Its node survives scene loads, so the bundles that
// the loader scene fetched are there for the game scene. It owns the bundles it loaded;
// destroying it unloads them.
//
// The content server's base addresses are settings too: the host comes from the settings
// file (data/settings.json, "contentServerHost"); the paths are fixed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/asset_config.h"
#include "platform/assets/asset_bundle.h"
#include "platform/core/component.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

class AssetBundleManager : public engine::Component {
  ENGINE_COMPONENT(AssetBundleManager)

 public:
  using OnComplete = AssetConfig::OnComplete;
  using OnFailure = AssetConfig::OnFailure;

  static AssetBundleManager* instance();

  // A manifest is a few kilobytes: one that does not come within this many seconds, or is
  // larger than this many bytes, is a failed download and the cache answers.
  static constexpr float kManifestSeconds = 5;
  static constexpr std::uint64_t kMaxManifestBytes = 1 << 20;

  std::map<std::string, std::shared_ptr<AssetConfig>> m_configs;
  std::int32_t m_done = 0;   // bundles finished, either way, in the manifest mode
  std::int32_t m_total = 0;  // bundles expected in the manifest mode

  void Awake() override;
  void OnDestroy() override;

  // Starts (or joins) the loading of `bundleName` from `path` (a base address or a local
  // folder). Nothing comes back for a known bundle when no success callback is given,
  // and for one that failed before unless `restartIfFailed`.
  std::shared_ptr<AssetConfig> LoadAssetBundle(const std::string& path,
                                               const std::string& bundleName, OnComplete onComplete,
                                               OnFailure onFailure, bool restartIfFailed);
  // Loads again a bundle whose record exists but is not loaded.
  void ReloadAssetBundle(const std::string& bundleName, OnComplete onComplete, OnFailure onFailure);
  // With `unloadAllLoadedObjects` the assets taken from the bundle are destroyed too.
  void UnloadAssetBundle(const std::string& bundleName, bool unloadAllLoadedObjects);
  engine::AssetBundle* GetBundle(const std::string& bundleName);

  // An asset of a bundle by name (letter case ignored): a Texture, Sprite, SpriteAtlas,
  // AudioClip or TextAsset. Nothing, with a log line, when it cannot be had.
  template <typename T>
  T* GetAsset(const std::string& bundleName, const std::string& assetName) {
    engine::AssetBundle* bundle = GetBundle(bundleName);
    if (!bundle) {
      engine::Debug::Log("Bundle is null: " + bundleName, node());
      return nullptr;
    }
    return bundle->LoadAsset<T>(assetName);
  }
  template <typename T>
  T* GetAsset(engine::AssetBundle* bundle, const std::string& assetName) {
    if (!bundle) {
      engine::Debug::Log("Bundle is null", node());
      return nullptr;
    }
    if (!bundle->Contains(assetName)) {
      engine::Debug::Log(
          engine::Format("Bundle {0} does not contain asset {1}", bundle->name, assetName), node());
      return nullptr;
    }
    return bundle->LoadAsset<T>(assetName);
  }
  // The same for holders that share ownership (a material's texture).
  template <typename T>
  std::shared_ptr<T> GetAssetShared(const std::string& bundleName, const std::string& assetName) {
    T* asset = GetAsset<T>(bundleName, assetName);
    if (!asset) return nullptr;
    return GetBundle(bundleName)->LoadAssetShared<T>(assetName);
  }

  // Bundle name -> whether its record is loaded.
  std::map<std::string, bool> GetBundleActivity() const;
  // Manifest mode: m_done / m_total, or -1 before it was used.
  float Progress() const;
  bool IsDone() const;

  // --- manifest mode: every bundle listed by the bundle "AssetBundles" ---
  void DownloadAllWithManifest(const std::string& url, const std::string& streamingAssetsSubFolder);
  void CheckStreamingAssets(const std::string& url);
  void OnCompleteManifest(engine::AssetBundle* bundle);
  void OnCompleteEach(engine::AssetBundle* bundle);
  void OnFailureEach();

  // Joins a base and a name with one '/' between them (none added when the base ends
  // with one).
  static std::string Combine(const std::string& base, const std::string& name);
  // The application's read-only data folder (the manifest mode's local fallback).
  static std::filesystem::path StreamingAssetsPath();
  static void SetStreamingAssetsPath(std::filesystem::path path);

  // --- the content server's addresses ---
  static constexpr const char* kDefaultServerHost = "https://127.0.0.1:8443";
  static const std::string& ServerHost();
  // "https://host:port" without a trailing '/'; also tells the reachability query.
  static void SetServerHost(std::string host);
  // Host + "/Tessaro": every bundle and the log upload use it.
  static std::string MyServerAndroid();
  // Host + "/Tessaro/IOS": kept for an iOS build; nothing reads it yet.
  static std::string MyServerIOS();
  // Reads "contentServerHost" and, when given, "contentServerCaFile" (a PEM file trusted
  // for a self-signed server, relative to the settings file) from a settings file. False,
  // with `error`, when the file cannot be read; the host stays as it was.
  static bool LoadServerSettings(const std::filesystem::path& settingsFile,
                                 std::string* error = nullptr);

 private:
  void LoadFromFile(std::shared_ptr<AssetConfig> record);
  engine::Routine Download(std::shared_ptr<AssetConfig> record);
  void StartLoading(const std::shared_ptr<AssetConfig>& record);
  void Loaded(AssetConfig& record, engine::AssetBundle* bundle);

  // Every bundle this manager loaded, also those of records it has since replaced.
  std::vector<engine::Ref<engine::AssetBundle>> owned_;
};
