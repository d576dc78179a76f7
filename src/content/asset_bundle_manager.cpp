/*
 * Loads asset bundles by name, from disk when the joined path is a regular file and over the
 * network otherwise, and answers the callers through callbacks kept on a record. LoadAssetBundle
 * makes the record, files it in m_configs and hands it to StartLoading, which runs LoadFromFile at
 * once or starts the Download coroutine. Both end in Complete or Fail, after the record's flags
 * are set. Manifest mode loads one bundle that names the others, then loads those, counting them
 * in m_done and m_total. The rest keeps the process-wide server address and streaming folder,
 * which should be set before the loads that use them.
 */
#include "content/asset_bundle_manager.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/assets/asset_bundle_manifest.h"
#include "platform/assets/bundle_cache.h"
#include "platform/assets/bundle_manifest.h"
#include "platform/assets/bundle_request.h"
#include "platform/core/engine.h"
#include "platform/core/json_file.h"
#include "platform/core/singleton.h"
#include "platform/net/download_handler_buffer.h"
#include "platform/net/reachability.h"
#include "platform/net/web_request.h"
#include "platform/services/analytics.h"

ENGINE_REGISTER(AssetBundleManager, engine::Component) {
  ENGINE_FIELD(m_done);
  ENGINE_FIELD(m_total);
  ENGINE_METHOD(OnFailureEach);
}

namespace {

constexpr const char* kManifestBundle = "AssetBundles";
constexpr const char* kManifestAsset = "AssetBundleManifest";

// A static inside a function is built on its first call, so callers from other static initialisers
// still find it ready; StreamingAssets and Host rely on the same.
engine::SingletonRef<AssetBundleManager>& Instance() {
  static engine::SingletonRef<AssetBundleManager> instance;
  return instance;
}

std::filesystem::path& StreamingAssets() {
  static std::filesystem::path folder = "data";
  return folder;
}

std::string& Host() {
  static std::string host = AssetBundleManager::kDefaultServerHost;
  return host;
}

// The error_code overload reports trouble as false instead of throwing. A folder is false too, so
// a path that names one goes on to be downloaded.
bool IsLocalFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Works on the view and copies only the end result, so the string outlives the text it was cut
// from. The trailing '\r' is dropped for manifests with Windows line ends: " ab12\r" gives "ab12".
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// Creates the node and component on first need, so callers need no scene set-up. Set comes after
// AddComponent, hence code run while the component is being added must not call instance() and
// expect this object.
AssetBundleManager* AssetBundleManager::instance() {
  if (AssetBundleManager* found = Instance().Get()) return found;
  engine::Node* node = engine::Node::Create("AssetBundleManager");
  AssetBundleManager* created = node->AddComponent<AssetBundleManager>();
  Instance().Set(created);
  return created;
}

void AssetBundleManager::Awake() { engine::DontDestroyOnLoad(node()); }

// Goes through owned_ rather than m_configs, because CheckStreamingAssets clears the records while
// their bundles stay loaded. A reference whose bundle is already gone reads as null and is
// skipped.
void AssetBundleManager::OnDestroy() {
  for (const engine::Ref<engine::AssetBundle>& owned : owned_)
    if (engine::AssetBundle* bundle = owned.get()) bundle->Unload(true);
  owned_.clear();
}

// Shared ending of every successful load, called before Complete so that a callback asking
// GetBundle already gets the bundle. Dead references are swept out first, which keeps owned_ from
// growing over repeated unloads and reloads.
void AssetBundleManager::Loaded(AssetConfig& record, engine::AssetBundle* bundle) {
  std::erase_if(owned_, [](const engine::Ref<engine::AssetBundle>& b) { return b == nullptr; });
  owned_.emplace_back(bundle);
  record.bundle = bundle;
  // Stays true after an unload, when isLoaded goes back to false; GetBundle tells "unloaded" from
  // "still loading" by this pair.
  record.succeeded = true;
  record.isLoaded = true;
  record.isLoading = false;
}

// Joins with exactly one added slash at most: "a" and "b" give "a/b", and so do "a/" and "b". An
// empty base returns the name alone, since a leading slash would make it an absolute path.
std::string AssetBundleManager::Combine(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

// The local branch finishes before this returns, callbacks included; the download goes on over
// later frames. Callers must therefore have the record fully set up and filed beforehand.
void AssetBundleManager::StartLoading(const std::shared_ptr<AssetConfig>& record) {
  if (IsLocalFile(Combine(record->path, record->name))) {
    engine::Debug::Log(engine::Format("Bundle {0} is local", record->name), node());
    LoadFromFile(record);
  } else {
    engine::Debug::Log(engine::Format("Downloading bundle {0}", record->name), node());
    StartCoroutine(Download(record));
  }
}

std::shared_ptr<AssetConfig> AssetBundleManager::LoadAssetBundle(const std::string& path,
                                                                 const std::string& bundleName,
                                                                 OnComplete onComplete,
                                                                 OnFailure onFailure,
                                                                 bool restartIfFailed) {
  if (auto it = m_configs.find(bundleName); it != m_configs.end()) {
    // A copy of the shared pointer, not a reference into the map: the callbacks below may clear
    // m_configs, as CheckStreamingAssets does, and the record must survive that.
    std::shared_ptr<AssetConfig> existing = it->second;
    // For a name already on record, a call without onComplete starts nothing and returns null,
    // whatever state the record is in.
    if (!onComplete) return nullptr;
    if (existing->isLoaded) {
      engine::Debug::Log(engine::Format("Bundle {0} Already Loaded", bundleName), node());
      onComplete(existing->bundle.get());
      return existing;
    }
    if (!existing->failed) {
      // The earlier attempt keeps going and answers these callbacks too; a record that was
      // unloaded (neither loaded nor failed) is brought back by the fresh attempt below.
      engine::Debug::Log(engine::Format("Bundle {0} Still Loading", bundleName), node());
      existing->AddCallbacks(onComplete, onFailure);
    } else if (!restartIfFailed) {
      // Without restartIfFailed an earlier failure is final for this call: onFailure runs at once
      // and nothing is requested. With it, control falls through to a new record that replaces the
      // failed one.
      engine::Debug::LogWarning(engine::Format("Bundle {0} Already Failed", bundleName), node());
      if (onFailure) onFailure();
      return nullptr;
    }
  }
  auto record = std::make_shared<AssetConfig>();
  record->name = bundleName;
  record->path = path;
  record->AddCallbacks(std::move(onComplete), std::move(onFailure));
  record->isLoading = true;
  // Filed before loading starts, because a local load runs its callbacks inside StartLoading and
  // they may look the bundle up by name.
  m_configs[bundleName] = record;
  StartLoading(record);
  return record;
}

// Reuses the existing record instead of making a new one, so its path and any hash from an earlier
// manifest carry over, and holders of the pointer see the new outcome. A name that was never
// requested has no path to load from and fails at once.
void AssetBundleManager::ReloadAssetBundle(const std::string& bundleName, OnComplete onComplete,
                                           OnFailure onFailure) {
  auto it = m_configs.find(bundleName);
  if (it == m_configs.end()) {
    if (onFailure) onFailure();
    return;
  }
  std::shared_ptr<AssetConfig> record = it->second;
  if (record->isLoaded) {
    engine::Debug::Log(engine::Format("Bundle {0} Already Loaded", bundleName), node());
    if (onComplete) onComplete(record->bundle.get());
    return;
  }
  record->AddCallbacks(std::move(onComplete), std::move(onFailure));
  record->succeeded = false;
  record->failed = false;
  StartLoading(record);
}

void AssetBundleManager::UnloadAssetBundle(const std::string& bundleName,
                                           bool unloadAllLoadedObjects) {
  engine::AssetBundle* bundle = GetBundle(bundleName);
  if (!bundle) return;
  bundle->Unload(unloadAllLoadedObjects);
  // GetBundle returned a bundle, so the entry exists and at() cannot throw. The record stays in
  // the map with its path, which is what lets ReloadAssetBundle bring it back.
  AssetConfig& record = *m_configs.at(bundleName);
  record.isLoaded = false;
  record.isLoading = false;
}

engine::AssetBundle* AssetBundleManager::GetBundle(const std::string& bundleName) {
  auto it = m_configs.find(bundleName);
  if (it == m_configs.end()) {
    engine::Debug::Log(engine::Format("Bundle {0} not loading", bundleName), node());
    return nullptr;
  }
  // The order of the tests matters: failed first, then succeeded with isLoaded, then succeeded
  // alone, which means unloaded. What is left counts as still loading.
  const AssetConfig& record = *it->second;
  if (record.failed) {
    engine::Debug::LogWarning(engine::Format("Bundle {0} Failed to load", bundleName), node());
    return nullptr;
  }
  if (record.succeeded && record.isLoaded) return record.bundle.get();
  if (record.succeeded) {
    engine::Debug::Log(engine::Format("Bundle {0} has been unloaded", bundleName), node());
    return nullptr;
  }
  engine::Debug::Log(engine::Format("Bundle {0} is still loading", bundleName), node());
  return nullptr;
}

// A snapshot by name; loading, failed and unloaded bundles all read false.
std::map<std::string, bool> AssetBundleManager::GetBundleActivity() const {
  std::map<std::string, bool> activity;
  for (const auto& [name, record] : m_configs) activity[name] = record->isLoaded;
  return activity;
}

// Gives -1 until a manifest run has set m_total, which also avoids dividing by zero. The value can
// fall: with the manifest outstanding it is 0/1, and a manifest naming three bundles makes it 1/4.
float AssetBundleManager::Progress() const {
  if (m_total == 0) return -1;
  return static_cast<float>(m_done) / static_cast<float>(m_total);
}

// Means that the counted loads have ended, not that they succeeded, since OnFailureEach counts
// too.
bool AssetBundleManager::IsDone() const { return m_total > 0 && m_done == m_total; }

// Takes the record by value, so it stays alive even if a callback clears m_configs while Complete
// or Fail is running.
void AssetBundleManager::LoadFromFile(std::shared_ptr<AssetConfig> record) {
  const std::string local = Combine(record->path, record->name);
  engine::Debug::Log("local path = " + local, node());
  engine::AssetBundle* bundle = nullptr;
  if (IsLocalFile(local)) {
    std::string error;
    bundle = engine::AssetBundle::LoadFromFile(local, &error, record->name);
    // A file that is there but is no bundle fails like a missing one, with the reason.
    if (!bundle) engine::Debug::LogError(error, node());
  }
  if (bundle) {
    Loaded(*record, bundle);
    engine::Debug::Log(engine::Format("Bundle {0} loaded", record->name), node());
    record->Complete(bundle);
  } else {
    engine::Debug::LogError(
        engine::Format("Bundle {0} was not local or failed to download", record->name), node());
    // Set before Fail, so that a callback requesting the same bundle again sees the failure.
    record->failed = true;
    record->Fail();
  }
}

// The by-value pointer lives in the coroutine's frame and keeps the record alive across the waits,
// even after its map entry is replaced or cleared.
engine::Routine AssetBundleManager::Download(std::shared_ptr<AssetConfig> record) {
  // 1. The manifest next to the bundle: small, so it has a small deadline and a size limit.
  const std::string url = Combine(record->path, record->name);
  const std::string manifestUrl = url + ".manifest";
  std::unique_ptr<engine::WebRequest> manifest = engine::WebRequest::Get(manifestUrl);
  manifest->timeoutSeconds = kManifestSeconds;
  manifest->SetDownloadHandler(std::make_unique<engine::DownloadHandlerBuffer>(kMaxManifestBytes));
  manifest->Send();
  // Capturing by reference works because the request is a local of this coroutine and its frame
  // stays in place while it is suspended.
  co_await engine::WaitUntil{[&manifest] { return manifest->isDone(); }};

  // 2. Its CRC and hash. A manifest that did not come, or came without a hash (a
  // half-written upload), is a failed download: the record keeps what it had, and what
  // is cached stays.
  std::string manifestProblem = manifest->error();
  if (manifest->result() == engine::WebRequestResult::Success) {
    const std::vector<std::string_view> lines = engine::BundleManifest::Lines(manifest->text());
    // The hash is expected on the sixth line. Asking for more than five lines also covers the
    // access to lines[1] below.
    const bool hasHash = lines.size() > 5 && lines[5].find("Hash:") != std::string_view::npos &&
                         engine::BundleManifest::ParseHash(lines[5]).isValid();
    if (!hasHash) {
      manifestProblem = "the manifest has no hash";
    } else {
      // Cleared first, so a CRC from an earlier attempt on this record is not paired with the new
      // hash when the second line carries none.
      record->crc = 0;
      if (lines[1].find("CRC:") != std::string_view::npos) {
        // Cuts the five characters "CRC: " for the log, so "CRC: 123" shows "123". The value used
        // comes from ParseCrc on the whole line.
        const std::string value(lines[1].size() > 5 ? lines[1].substr(5) : std::string_view());
        engine::Debug::Log(engine::Format("Bundle {1} CRC: {0}", value, record->name), node());
        record->crc = engine::BundleManifest::ParseCrc(lines[1]);
      }
      const std::string value = Trimmed(lines[5].substr(lines[5].find(':') + 1));
      engine::Debug::Log(engine::Format("Bundle {1} Hash: {0}", value, record->name), node());
      record->hash = engine::BundleManifest::ParseHash(lines[5]);
    }
  }
  if (!manifestProblem.empty())
    engine::Debug::LogError(
        engine::Format("Failed to download manifest file for {0} from URL '{2}' :\n\t{1}",
                       record->name, manifestProblem, manifestUrl),
        node());

  // 3. Which version to ask for.
  std::unique_ptr<engine::BundleRequest> request;
  // Valid from the manifest just read or, after ReloadAssetBundle, from an earlier attempt: a
  // failed manifest leaves the old hash in place.
  if (record->hash.isValid()) {
    request = engine::BundleRequest::Get(url, record->hash, record->crc);
    engine::Debug::Log(engine::Format("{0} is cached : {1}", record->name,
                                      engine::BundleCache::IsVersionCached(url, record->hash)),
                       node());
  } else {
    // The list is used as running from oldest to newest: back() is taken as the most recent, and
    // front() is the one cleared after a successful download.
    const std::vector<engine::Hash128> versions =
        engine::BundleCache::GetCachedVersions(record->name);
    if (versions.empty()) {
      request = engine::BundleRequest::Get(url);
      engine::Debug::Log(
          engine::Format("{0} did not have a hash key and no previous versions found",
                         record->name),
          node());
    } else {
      // No manifest vouches for this version, so there is no CRC to pass with it and 0 goes
      // instead.
      request = engine::BundleRequest::Get(url, versions.back(), 0);
      engine::Debug::Log(engine::Format("{0} did not have a hash key, attempting to use most "
                                        "recent version {1}",
                                        record->name, versions.back().ToString()),
                         node());
    }
  }

  // 4. Send it.
  request->Send();
  engine::Analytics::CustomEvent("Download",
                                 {{"Asset Bundle", record->name}, {"Apath", record->path}});

  // 5. Progress, once per frame.
  while (!request->isDone()) {
    // Holds the last value sampled before the request ended, which need not be 1. Tell completion
    // by the record's flags.
    record->progress = request->downloadProgress();
    co_await engine::NextFrame{};
  }

  engine::AssetBundle* bundle = request->error().empty() ? request->bundle() : nullptr;
  if (bundle) {
    // 6. Loaded; the oldest of two or more cached versions goes.
    engine::Debug::Log(engine::Format("Bundle {0} downloaded", record->name), node());
    Loaded(*record, bundle);
    engine::Debug::Log(engine::Format("Bundle {0} loaded", record->name), node());
    record->Complete(bundle);
    // Read again, since the download may have added a version. One version at most is cleared, and
    // a single one is kept as the fallback for a later failed download.
    const std::vector<engine::Hash128> versions =
        engine::BundleCache::GetCachedVersions(record->name);
    if (versions.size() >= 2)
      engine::BundleCache::ClearCachedVersion(record->name, versions.front());
    co_return;
  }

  // 7. Failed. The game plays on with the newest cached version that passes its check.
  engine::Debug::LogError(engine::Format("Failed to download bundle {0} from URL '{2}' :\n\t{1}",
                                         record->name, request->error(), url),
                          node());
  const std::vector<engine::Hash128> versions =
      engine::BundleCache::GetCachedVersions(record->name);
  // Walks from newest to oldest and stops at the first that opens: with A, B and C cached, C is
  // tried, then B, then A.
  for (auto version = versions.rbegin(); version != versions.rend() && !bundle; ++version) {
    std::string problem;
    bundle = engine::BundleRequest::OpenCachedVersion(record->name, *version, problem);
    if (bundle)
      engine::Debug::LogWarning(engine::Format("Bundle {0}: using the cached version {1}",
                                               record->name, version->ToString()),
                                node());
  }
  if (bundle) {
    Loaded(*record, bundle);
    engine::Debug::Log(engine::Format("Bundle {0} loaded", record->name), node());
    record->Complete(bundle);
    co_return;
  }
  // Both flags change before Fail, whose callbacks may start another load; manifest mode does so
  // by falling back to the streaming folder.
  record->failed = true;
  record->isLoading = false;
  record->Fail();
}

// --- manifest mode ---

void AssetBundleManager::DownloadAllWithManifest(const std::string& url,
                                                 const std::string& streamingAssetsSubFolder) {
  m_done = 0;
  // The manifest itself counts as one item, so IsDone stays false until it has been answered.
  m_total = 1;
  // The callbacks may run after this component is gone; the reference then tests false and they do
  // nothing.
  engine::Ref<AssetBundleManager> self(this);
  OnFailure failure;
  if (streamingAssetsSubFolder.empty()) {
    failure = [self] {
      if (self) self->OnFailureEach();
    };
  } else {
    failure = [self, streamingAssetsSubFolder] {
      if (self) self->CheckStreamingAssets(streamingAssetsSubFolder);
    };
  }
  // With no server address the failure path runs directly: to the streaming folder if one is
  // named, otherwise to 1 of 1, so that waiting on IsDone still ends.
  if (url.empty()) {
    failure();
    return;
  }
  LoadAssetBundle(
      url, kManifestBundle,
      [self](engine::AssetBundle* bundle) {
        if (self) self->OnCompleteManifest(bundle);
      },
      failure, false);
}

void AssetBundleManager::CheckStreamingAssets(const std::string& url) {
  // Without this the failed manifest record would be found under the same name, and
  // LoadAssetBundle, called with restartIfFailed false, would fail at once without trying the
  // local path. The counters start over with it.
  m_configs.clear();
  m_done = 0;
  m_total = 1;
  engine::Ref<AssetBundleManager> self(this);
  LoadAssetBundle(
      Combine(StreamingAssetsPath().string(), url), kManifestBundle,
      [self](engine::AssetBundle* bundle) {
        if (self) self->OnCompleteManifest(bundle);
      },
      [self] {
        if (self) self->OnFailureEach();
      },
      false);
}

// A bundle without the manifest asset leaves names empty, so the run ends at 1 of 1 with an error
// in the log.
void AssetBundleManager::OnCompleteManifest(engine::AssetBundle* bundle) {
  std::vector<std::string> names;
  if (auto* manifest =
          bundle ? bundle->LoadAsset<engine::AssetBundleManifest>(kManifestAsset) : nullptr) {
    names = manifest->GetAllAssetBundles();
  } else {
    engine::Debug::LogError(
        engine::Format("Bundle {0} has no asset {1}", kManifestBundle, kManifestAsset), node());
  }
  m_done += 1;
  // Raised by the full number before the loop, because local bundles complete inside it; adding
  // one at a time could make IsDone true between two of them.
  m_total += static_cast<std::int32_t>(names.size());
  auto it = m_configs.find(kManifestBundle);
  // The named bundles come from wherever the manifest came from, server or streaming folder. The
  // path is copied because the loads below change m_configs.
  const std::string path = it == m_configs.end() ? std::string() : it->second->path;
  engine::Ref<AssetBundleManager> self(this);
  for (const std::string& name : names) {
    LoadAssetBundle(
        path, name,
        [self](engine::AssetBundle* each) {
          if (self) self->OnCompleteEach(each);
        },
        [self] {
          if (self) self->OnFailureEach();
        },
        false);
  }
  std::string line = "bundles :";
  for (const std::string& name : names) line += " '" + name + "'";
  engine::Debug::Log(line, node());
}

// Only counts; the bundle stays on its record, to be fetched with GetBundle.
void AssetBundleManager::OnCompleteEach(engine::AssetBundle*) { m_done += 1; }

void AssetBundleManager::OnFailureEach() { m_done += 1; }

std::filesystem::path AssetBundleManager::StreamingAssetsPath() { return StreamingAssets(); }

void AssetBundleManager::SetStreamingAssetsPath(std::filesystem::path path) {
  StreamingAssets() = std::move(path);
}

// --- the content server's addresses ---

const std::string& AssetBundleManager::ServerHost() { return Host(); }

// Trailing slashes go because the address builders add their own: "host//" becomes "host", then
// "host/Tessaro". Reachability is told here, so the host must be changed through this method to
// keep the two in step.
void AssetBundleManager::SetServerHost(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  Host() = std::move(host);
  engine::Reachability::SetContentServer(MyServerAndroid());
}

std::string AssetBundleManager::MyServerAndroid() { return Host() + "/Tessaro"; }

std::string AssetBundleManager::MyServerIOS() { return Host() + "/Tessaro/IOS"; }

bool AssetBundleManager::LoadServerSettings(const std::filesystem::path& settingsFile,
                                            std::string* error) {
  // Returns false so that a check can report and leave in one statement; error may be null.
  const auto fail = [&](std::string why) {
    if (error) *error = settingsFile.string() + ": " + std::move(why);
    return false;
  };
  std::ifstream in(settingsFile, std::ios::binary);
  if (!in) return fail("cannot be read");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string parseError;
  const std::optional<nlohmann::json> read = engine::ParseJson(text, parseError);
  if (!read) return fail("is " + parseError);
  nlohmann::json settings = *read;
  if (!settings.is_object()) return fail("is not a JSON object");
  // Starts from the current host, so a file without contentServerHost leaves the address as it
  // was.
  std::string host = ServerHost();
  if (settings.contains("contentServerHost")) {
    if (!settings["contentServerHost"].is_string()) return fail("contentServerHost is not text");
    host = settings["contentServerHost"].get<std::string>();
    if (!host.starts_with("https://") && !host.starts_with("http://"))
      return fail("contentServerHost is not an http(s) address");
  }
  if (settings.contains("contentServerCaFile")) {
    if (!settings["contentServerCaFile"].is_string())
      return fail("contentServerCaFile is not text");
    std::filesystem::path ca = settings["contentServerCaFile"].get<std::string>();
    // A relative name is taken from the settings file's folder, not the working directory:
    // "ca.pem" in "conf/server.json" gives "conf/ca.pem".
    if (ca.is_relative()) ca = settings.is_object() ? settingsFile.parent_path() / ca : ca;
    engine::WebRequest::SetExtraCaFile(ca);
  }
  // Applied last, after every check, so a refused file leaves the host unchanged.
  SetServerHost(std::move(host));
  return true;
}
