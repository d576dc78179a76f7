/*
 * Opens zip archives as asset bundles, from a file or from bytes in memory, and turns their
 * entries into engine objects on request. Both loaders end in one opening step that parses the
 * archive's index into a table keyed by folded asset name and adds the finished bundle to a
 * process-wide registry, which owns it. A load goes from name lookup to a per-bundle cache, and on
 * a miss through reading the entry and decoding it for the requested type. Unloading destroys the
 * bundle object, so its pointer must not be used afterwards; its cached assets are either released
 * or moved to the registry's kept list.
 */
#include "platform/assets/asset_bundle.h"

#include <zip.h>

#include <algorithm>
#include <system_error>

#include "platform/assets/asset_bundle_manifest.h"
#include "platform/assets/asset_name.h"
#include "platform/assets/image_decoder.h"
#include "platform/assets/sprite_atlas.h"
#include "platform/assets/stored_zip_entries.h"
#include "platform/assets/text_asset.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// No asset of the game comes near this; a damaged or hostile archive claiming more is
// refused before anything is allocated (bytes).
constexpr zip_uint64_t kMaxEntrySize = 256ull << 20;
// The index is read and parsed whole when a bundle opens; the game's largest is about
// 260 KB (bytes).
constexpr zip_uint64_t kMaxIndexSize = 4ull << 20;

// Owns the open bundles, so the raw pointers handed to callers stay valid until that bundle is
// unloaded. The kept list holds assets whose bundle was unloaded without them, until
// DestroyKeptAssets.
struct Registry {
  std::vector<std::unique_ptr<AssetBundle>> bundles;
  std::vector<std::shared_ptr<Object>> kept;
};

Registry& Loaded() {
  // The object handle table must outlive the bundles it holds handles for: touching it
  // first makes it be destroyed after this registry.
  (void)Object::LiveCount();
  static Registry registry;
  return registry;
}

// The text belongs to the zip_error_t, so it is copied into a string before zip_error_fini
// releases it.
std::string ZipError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Callers may pass a null error pointer when they do not want the reason.
void SetError(std::string* out, std::string text) {
  if (out) *out = std::move(text);
}

}  // namespace

// The destructor body runs before the members are destroyed, so the zip handle is discarded while
// the memory it may still refer to exists.
struct AssetBundle::Archive {
  zip_t* zip = nullptr;
  std::vector<std::uint8_t> memory;          // the bundle's bytes when it came from memory
  std::unique_ptr<StoredZipEntries> stored;  // a file's stored entries, read directly
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

// On failure returns null, with the reason in error if one was given. The label only names the
// bundle in messages and in its name field; when empty, the file name stands in.
AssetBundle* AssetBundle::LoadFromFile(const std::filesystem::path& path, std::string* error,
                                       std::string label) {
  if (label.empty()) label = path.filename().string();
  std::error_code ec;
  // The error_code overload reports a failed file check as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    SetError(error, "bundle '" + label + "': no file at " + path.string());
    return nullptr;
  }
  auto archive = std::make_unique<Archive>();
  int code = 0;
  archive->zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive->zip) {
    SetError(error,
             "bundle '" + label + "' is not a readable bundle file (" + ZipError(code) + ")");
    return nullptr;
  }
  // A null reader here is no failure: ReadEntry then takes every entry through the zip library.
  archive->stored = StoredZipEntries::Open(path);
  // Only when both read the same directory.
  if (archive->stored &&
      static_cast<zip_int64_t>(archive->stored->size()) != zip_get_num_entries(archive->zip, 0))
    archive->stored.reset();
  AssetBundle* bundle = Open(std::move(archive), std::move(label), error);
  if (bundle) bundle->path_ = path;
  return bundle;
}

// Takes the bytes over and keeps them for the bundle's whole life. No direct reader is set up on
// this route, so stored entries also go through the zip library.
AssetBundle* AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string* error,
                                         std::string label) {
  if (label.empty()) label = "in memory";
  auto archive = std::make_unique<Archive>();
  archive->memory = std::move(bytes);
  zip_error_t zipError;
  zip_error_init(&zipError);
  // The 0 tells libzip not to free the buffer, which stays owned by the archive. Moving the
  // archive's unique_ptr later does not move the bytes, so the source's pointer into them holds.
  zip_source_t* source =
      zip_source_buffer_create(archive->memory.data(), archive->memory.size(), 0, &zipError);
  if (source) archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
  if (!archive->zip) {
    SetError(error, "bundle '" + label + "' is not a readable bundle file (" +
                        zip_error_strerror(&zipError) + ")");
    // A source that could not be opened still belongs to the caller; once the open succeeds, the
    // zip handle owns it and frees it itself.
    if (source) zip_source_free(source);
    zip_error_fini(&zipError);
    return nullptr;
  }
  zip_error_fini(&zipError);
  return Open(std::move(archive), std::move(label), error);
}

// Shared last step of both loaders. The bundle enters the registry only after its index and all
// entry names have been resolved, so any early return destroys it together with its archive.
AssetBundle* AssetBundle::Open(std::unique_ptr<Archive> archive, std::string label,
                               std::string* error) {
  std::unique_ptr<AssetBundle> bundle(new AssetBundle());
  bundle->archive_ = std::move(archive);
  zip_t* zip = bundle->archive_->zip;
  const zip_int64_t indexEntry = zip_name_locate(zip, BundleIndex::kEntryName, ZIP_FL_ENC_RAW);
  if (indexEntry < 0) {
    SetError(error, "bundle '" + label + "' has no index");
    return nullptr;
  }
  std::vector<std::uint8_t> text;
  std::string problem;
  if (!bundle->ReadEntry(indexEntry, text, problem, kMaxIndexSize)) {
    SetError(error, "bundle '" + label + "' has an unreadable index (" + problem + ")");
    return nullptr;
  }
  std::optional<BundleIndex> index = BundleIndex::FromJson(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), problem);
  if (!index) {
    SetError(error, "bundle '" + label + "' has a damaged index (" + problem + ")");
    return nullptr;
  }
  for (BundleIndex::AssetEntry& asset : index->assets) {
    Entry entry;
    if (!asset.entry.empty()) {
      // Entry names are resolved to zip positions once, here, so later reads go by number. An
      // asset that names an entry the archive lacks fails the whole bundle; one with no entry name
      // has no bytes of its own and is let through.
      entry.zipIndex = zip_name_locate(zip, asset.entry.c_str(), ZIP_FL_ENC_RAW);
      if (entry.zipIndex < 0) {
        SetError(error, "bundle '" + label + "': asset '" + asset.name + "' has no data");
        return nullptr;
      }
    }
    entry.asset = std::move(asset);
    // The map stores a position, not a pointer, because entries_ may reallocate as it grows. It is
    // filled before the push_back, so size() is the place the entry is about to take: 0 for the
    // first, 1 for the second.
    bundle->byFoldedName_.emplace(AssetName::Fold(entry.asset.name), bundle->entries_.size());
    bundle->entries_.push_back(std::move(entry));
  }
  bundle->name = label;
  // Taken before the move, which leaves the unique_ptr empty.
  AssetBundle* raw = bundle.get();
  Loaded().bundles.push_back(std::move(bundle));
  return raw;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<AssetBundle*> out;
  for (const auto& b : Loaded().bundles) out.push_back(b.get());
  return out;
}

// Walks a copy of the list, since each Unload erases its bundle from the registry.
void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
  for (AssetBundle* b : GetAllLoadedAssetBundles()) b->Unload(unloadAllLoadedObjects);
}

void AssetBundle::DestroyKeptAssets() {
  // Moved out first: a destroyed asset may release others (an atlas its texture).
  std::vector<std::shared_ptr<Object>> kept = std::move(Loaded().kept);
  // A moved-from vector has no promised content, so it is emptied explicitly before the assets
  // start to go.
  Loaded().kept.clear();
  kept.clear();
}

std::size_t AssetBundle::KeptAssetCount() { return Loaded().kept.size(); }

// With false, the cached assets move to the registry's kept list and outlive the bundle. With
// true, only the cache's references are dropped, so an asset someone else still shares lives on.
// Either way the bundle deletes itself at the end.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  Registry& registry = Loaded();
  if (!unloadAllLoadedObjects)
    for (auto& [key, asset] : loaded_) registry.kept.push_back(std::move(asset));
  loaded_.clear();
  auto it = std::find_if(registry.bundles.begin(), registry.bundles.end(),
                         [this](const auto& b) { return b.get() == this; });
  if (it == registry.bundles.end()) return;
  std::unique_ptr<AssetBundle> self = std::move(*it);
  registry.bundles.erase(it);
  // `self` goes out of scope here and destroys this bundle.
}

// Both the stored names and the question are folded, so spellings that fold alike find the same
// entry. Returns null for an unknown name.
const AssetBundle::Entry* AssetBundle::Find(std::string_view assetName) const {
  auto it = byFoldedName_.find(AssetName::Fold(assetName));
  return it == byFoldedName_.end() ? nullptr : &entries_[it->second];
}

bool AssetBundle::Contains(std::string_view assetName) const { return Find(assetName) != nullptr; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& e : entries_) names.push_back(e.asset.name);
  return names;
}

std::optional<AssetType> AssetBundle::GetAssetType(std::string_view assetName) const {
  const Entry* e = Find(assetName);
  if (!e) return std::nullopt;
  return e->asset.type;
}

// Reads one entry whole into out. Stored entries come from the direct reader when it has them, the
// rest through libzip. On failure out may hold partial data, which both callers throw away.
bool AssetBundle::ReadEntry(std::int64_t zipIndex, std::vector<std::uint8_t>& out,
                            std::string& error, std::uint64_t maxSize) const {
  zip_t* zip = archive_->zip;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(zip, static_cast<zip_uint64_t>(zipIndex), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_METHOD)) {
    error = zip_strerror(zip);
    return false;
  }
  // The smaller limit wins: the index is read with 4 MiB, so a 5 MiB index is refused although an
  // asset of that size would pass.
  if (stat.size > std::min<zip_uint64_t>(maxSize, kMaxEntrySize)) {
    error = "entry too large (" + std::to_string(stat.size) + " bytes)";
    return false;
  }
  // Stored entries are read as they lie in the file, without a second checksum pass over
  // them: pictures, sounds and large data are stored, and reading them must cost no more
  // than reading the file. The whole bundle's CRC was checked when it was downloaded.
  const bool stored = stat.comp_method == ZIP_CM_STORE;
  const auto index = static_cast<std::size_t>(zipIndex);
  if (stored && archive_->stored && archive_->stored->IsStored(index, stat.size))
    return archive_->stored->Read(index, out, error);
  // ZIP_FL_COMPRESSED hands over the bytes as they lie in the archive, which for a stored entry is
  // already its content; a compressed entry gets 0 and is unpacked while reading.
  zip_file_t* file =
      zip_fopen_index(zip, static_cast<zip_uint64_t>(zipIndex), stored ? ZIP_FL_COMPRESSED : 0);
  if (!file) {
    error = zip_strerror(zip);
    return false;
  }
  out.resize(stat.size);
  zip_uint64_t done = 0;
  // zip_fread may deliver less than asked, so it is repeated until the size is reached; 0 or a
  // negative result ends the loop early. An empty entry skips the loop and counts as complete.
  while (done < stat.size) {
    const zip_int64_t n = zip_fread(file, out.data() + done, stat.size - done);
    if (n <= 0) break;
    done += static_cast<zip_uint64_t>(n);
  }
  // Fetched before zip_fclose, which frees the file handle that holds the message.
  std::string readError = done == stat.size ? "" : zip_file_strerror(file);
  // Closing a compressed entry is where its CRC is compared.
  const int closed = zip_fclose(file);
  if (done != stat.size) {
    error = readError.empty() ? "entry is truncated" : readError;
    return false;
  }
  if (closed != 0) {
    error = ZipError(closed);
    return false;
  }
  return true;
}

// Reads the archive anew on each call; nothing is cached here. Assets without an entry of their
// own are reported like unknown names.
std::optional<std::vector<std::uint8_t>> AssetBundle::LoadAssetBytes(std::string_view assetName,
                                                                     std::string* error) {
  const Entry* e = Find(assetName);
  if (!e || e->zipIndex < 0) {
    SetError(error, "bundle '" + name + "' has no stored asset '" + std::string(assetName) + "'");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::string problem;
  if (!ReadEntry(e->zipIndex, bytes, problem)) {
    SetError(error, "bundle '" + name + "': asset '" + e->asset.name + "' cannot be read (" +
                        problem + ")");
    return std::nullopt;
  }
  return bytes;
}

// The raw pointer outlives the temporary shared_ptr because the cache holds its own reference; it
// does not keep the asset alive by itself.
Object* AssetBundle::LoadAsset(std::string_view assetName, AssetType type) {
  return LoadAssetShared(assetName, type).get();
}

std::shared_ptr<Object> AssetBundle::LoadAssetShared(std::string_view assetName, AssetType type) {
  const Entry* e = Find(assetName);
  if (!e) return nullptr;
  // The type is part of the key, so one picture can be cached both as a Texture and as a Sprite.
  auto key = std::make_pair(AssetName::Fold(e->asset.name), type);
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  std::shared_ptr<Object> asset = Decode(*e, type);
  // Failures are not cached, so the next request tries again. The entry is added only after
  // Decode, which may itself have added the texture a sprite needs.
  if (asset) loaded_[key] = asset;
  return asset;
}

// Asking for a type the asset cannot give returns null silently; bytes that cannot be read or
// decoded are logged as well.
std::shared_ptr<Object> AssetBundle::Decode(const Entry& e, AssetType type) {
  const BundleIndex::AssetEntry& asset = e.asset;
  const bool isPicture = asset.type == AssetType::Texture || asset.type == AssetType::Sprite ||
                         asset.type == AssetType::SpriteAtlas;
  const auto fail = [&](const std::string& why) -> std::shared_ptr<Object> {
    Debug::LogError(Format("Bundle {0}: asset {1} cannot be read: {2}", name, asset.name, why));
    return nullptr;
  };
  std::string error;
  switch (type) {
    case AssetType::Texture: {
      // Sprites and atlases pass too, since the two cases below fetch their own picture as a
      // Texture under the same name.
      if (!isPicture) return nullptr;
      std::optional<std::vector<std::uint8_t>> bytes = LoadAssetBytes(asset.name, &error);
      if (!bytes) return fail(error);
      // Decoded when first drawn or read: a bundle's pictures cost their file's bytes until
      // a screen shows them.
      std::shared_ptr<Texture> texture =
          ImageDecoder::DecodeLater(asset.name, std::move(*bytes), "Bundle " + name, error);
      if (!texture) return fail(error);
      return texture;
    }
    case AssetType::Sprite: {
      if (asset.type != AssetType::Texture && asset.type != AssetType::Sprite) return nullptr;
      // Goes through the cache, so the sprite shares one Texture with anyone who loads the picture
      // directly. A failure was already logged there.
      auto texture = LoadAssetShared<Texture>(asset.name);
      if (!texture) return nullptr;
      if (asset.type == AssetType::Texture) return std::make_shared<Sprite>(asset.name, texture);
      const BundleIndex::SpriteEntry& s = asset.sprites.front();
      return std::make_shared<Sprite>(asset.name, texture, s.rect, s.pivot, s.pixelsPerUnit);
    }
    case AssetType::SpriteAtlas: {
      if (asset.type != AssetType::SpriteAtlas) return nullptr;
      auto texture = LoadAssetShared<Texture>(asset.name);
      if (!texture) return nullptr;
      // The atlas's sprites all point at the one texture, each with its own rectangle, pivot and
      // scale from the index.
      std::vector<std::shared_ptr<Sprite>> sprites;
      sprites.reserve(asset.sprites.size());
      for (const BundleIndex::SpriteEntry& s : asset.sprites)
        sprites.push_back(
            std::make_shared<Sprite>(s.name, texture, s.rect, s.pivot, s.pixelsPerUnit));
      return std::make_shared<SpriteAtlas>(asset.name, texture, std::move(sprites));
    }
    case AssetType::AudioClip: {
      if (asset.type != AssetType::AudioClip) return nullptr;
      std::optional<std::vector<std::uint8_t>> bytes = LoadAssetBytes(asset.name, &error);
      if (!bytes) return fail(error);
      AudioClip::DecodeResult clip = AudioClip::Decode(bytes->data(), bytes->size(), asset.name);
      if (!clip) return fail(clip.error);
      return std::shared_ptr<AudioClip>(std::move(clip.clip));
    }
    case AssetType::TextAsset: {
      if (asset.type != AssetType::TextAsset) return nullptr;
      std::optional<std::vector<std::uint8_t>> bytes = LoadAssetBytes(asset.name, &error);
      if (!bytes) return fail(error);
      return std::make_shared<TextAsset>(asset.name, std::move(*bytes));
    }
    case AssetType::AssetBundleManifest: {
      if (asset.type != AssetType::AssetBundleManifest) return nullptr;
      // Built from the index alone, without reading an entry.
      return std::make_shared<AssetBundleManifest>(asset.bundles);
    }
  }
  // Reached only by a type value that none of the cases handles.
  return nullptr;
}

}  // namespace engine
