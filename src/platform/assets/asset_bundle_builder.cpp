/*
 * Turns a folder of loose files into one bundle archive plus a side file with its checksum, hash
 * and asset names. BuildFromFolder lists the files in sorted order, makes an index entry for each
 * asset and holds the bytes to store in memory, then writes index and data to a temporary archive,
 * which is measured and renamed into place before the side file is written. Pictures take sprite
 * data from JSON files lying next to them. Sorted paths, fixed timestamps and fixed attributes
 * keep disk order, build time and file modes out of the archive. The first problem ends the build
 * with `error` set.
 */
#include "platform/assets/asset_bundle_builder.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/assets/asset_name.h"
#include "platform/assets/bundle_manifest.h"
#include "platform/assets/crc32.h"
#include "platform/assets/image_decoder.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// 1980-01-01 00:00:00, the first moment a zip entry can carry, for every entry.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// rw-r--r-- regular file, the same on every machine that builds.
constexpr zip_uint32_t kUnixAttributes = 0100644u << 16;
// A sample this large tells whether a file is worth compressing (bytes), and the share
// of its size that compression must save to be used.
constexpr std::size_t kSampleSize = 64 * 1024;
// A full sample of 65536 bytes must pack into at most 58982 bytes to count.
constexpr double kWorthwhileRatio = 0.9;

// The two sidecar kinds describe a picture and yield no asset of their own; Unknown stops the
// build.
enum class Kind { Picture, Audio, Text, Manifest, SpriteSidecar, AtlasSidecar, Unknown };

// Changes ASCII letters only and keeps the byte length, so positions found in the lowered text
// also fit the original; the sidecar stem below relies on that.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The length test comes first because the unsigned subtraction would wrap for a name shorter
  // than the suffix.
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The order of the tests matters: the manifest and both sidecars also end in .json and would be
// taken for text if the extension were looked at first.
Kind KindOf(const fs::path& file) {
  const std::string fileName = Lower(file.filename().string());
  if (fileName == "assetbundlemanifest.json") return Kind::Manifest;
  if (EndsWith(fileName, ".sprite.json")) return Kind::SpriteSidecar;
  if (EndsWith(fileName, ".atlas.json")) return Kind::AtlasSidecar;
  const std::string ext = Lower(file.extension().string());
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return Kind::Picture;
  if (ext == ".ogg" || ext == ".wav") return Kind::Audio;
  if (ext == ".txt" || ext == ".json" || ext == ".xml" || ext == ".csv" || ext == ".bytes")
    return Kind::Text;
  return Kind::Unknown;
}

// An empty file is a success with an empty `out`; only a failure to open or read is an error.
bool ReadFile(const fs::path& file, std::vector<std::uint8_t>& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

std::optional<nlohmann::json> ReadJson(const fs::path& file, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(file, bytes, error)) return std::nullopt;
  // The final false turns exceptions off, so broken JSON comes back as a discarded value, tested
  // next.
  nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = file.string() + " is not a JSON object";
    return std::nullopt;
  }
  return j;
}

// Pictures and Vorbis are compressed already; anything else is compressed only when a
// sample of it shrinks.
bool WorthCompressing(Kind kind, const std::vector<std::uint8_t>& data) {
  if (kind == Kind::Picture || data.empty()) return false;
  const std::size_t sample = std::min(data.size(), kSampleSize);
  // compressBound gives the worst-case size, so the buffer holds even a sample that grows.
  // compress2 then replaces `packed` with the real size, which the ratio test uses.
  uLongf packed = compressBound(static_cast<uLong>(sample));
  std::vector<Bytef> buffer(packed);
  if (compress2(buffer.data(), &packed, data.data(), static_cast<uLong>(sample), 6) != Z_OK)
    return false;
  return static_cast<double>(packed) < kWorthwhileRatio * static_cast<double>(sample);
}

// One file waiting to be archived. Its bytes are not copied into the zip, so it must stay alive
// until zip_close has run.
struct Input {
  std::string entry;  // archive entry name
  Kind kind = Kind::Unknown;
  std::vector<std::uint8_t> data;
};

// Sprites described by a sidecar, checked against the picture's size.
bool ReadSprites(const nlohmann::json& list, const std::string& owner, int width, int height,
                 std::vector<BundleIndex::SpriteEntry>& out, std::string& error) {
  // The index reader checks the fields; a trial index does it the same way here.
  nlohmann::json probe = {
      {"format", "tessaro-bundle"},
      {"version", BundleIndex::kVersion},
      {"assets",
       {{{"name", "probe"}, {"type", "SpriteAtlas"}, {"entry", "x"}, {"sprites", list}}}}};
  std::optional<BundleIndex> index = BundleIndex::FromJson(probe.dump(), error);
  if (!index) {
    // The reader's messages name the made-up asset; that part is cut off so the text names the
    // sidecar file instead.
    const std::string prefix = "asset 'probe': ";
    if (error.starts_with(prefix)) error = error.substr(prefix.size());
    error = owner + ": " + error;
    return false;
  }
  std::map<std::string, int> names;
  for (BundleIndex::SpriteEntry& s : index->assets.front().sprites) {
    // A rectangle may touch the picture's edge but not cross it: in a picture 64 wide, x 32 with
    // width 32 passes and width 33 fails.
    if (s.rect.x < 0 || s.rect.y < 0 || s.rect.x + s.rect.width > static_cast<float>(width) ||
        s.rect.y + s.rect.height > static_cast<float>(height)) {
      error = owner + ": sprite '" + s.name + "' lies outside the " + std::to_string(width) + "x" +
              std::to_string(height) + " picture";
      return false;
    }
    // Names are compared exactly, so two that differ only in case are both accepted.
    if (++names[s.name] > 1) {
      error = owner + ": sprite '" + s.name + "' is given twice";
      return false;
    }
    out.push_back(std::move(s));
  }
  return true;
}

bool WriteAtomically(const fs::path& target, const std::string& text, std::string& error) {
  // The temporary file sits beside the target, so the rename stays within one folder and readers
  // see the old text or the new, not a partly written one.
  const fs::path temp = target.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the test, since a full disk may show only when buffered text is written out.
    // The enclosing block then closes the stream before the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    error = "cannot write " + target.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

// Appends to the full file name instead of replacing an extension: "menu.bundle" gives
// "menu.bundle.manifest".
fs::path AssetBundleBuilder::ManifestPath(const fs::path& bundleFile) {
  return bundleFile.string() + ".manifest";
}

std::optional<AssetBundleBuilder::Result> AssetBundleBuilder::BuildFromFolder(
    const fs::path& folder, const fs::path& out, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + " is not a folder";
    return std::nullopt;
  }
  const std::string bundleName = out.filename().string();
  if (!AssetName::IsPlain(bundleName)) {
    error = "'" + bundleName + "' cannot be a bundle name";
    return std::nullopt;
  }

  // Every file, by its path inside the folder, so the order never depends on the disk.
  std::map<std::string, fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.filename().string().starts_with(".")) {
      // Without this the walk would go on into a hidden folder; skipping its own entry is not
      // enough.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    // The key uses forward slashes on every platform, which keeps the sort order and the entry
    // names made from it the same.
    if (it->is_regular_file()) files.emplace(fs::relative(p, folder).generic_string(), p);
  }
  if (ec) {
    error = "cannot list " + folder.string() + ": " + ec.message();
    return std::nullopt;
  }

  BundleIndex index;
  index.bundleName = bundleName;
  std::vector<Input> inputs;
  std::map<std::string, std::string> byFoldedName;  // folded asset name -> file
  // Reserves an asset name for one file. Names carry neither folder nor extension, so a/hero.png
  // clashes with b/hero.txt; folding makes names that differ only in case clash too, as the
  // bundle's lookup could not tell them apart.
  const auto claim = [&](const std::string& assetName, const std::string& file) {
    if (!AssetName::IsPlain(assetName)) {
      error = file + ": '" + assetName + "' cannot be an asset name";
      return false;
    }
    auto [it, added] = byFoldedName.emplace(AssetName::Fold(assetName), file);
    if (!added) {
      error = file + " and " + it->second + " both give the asset '" + assetName + "'";
      return false;
    }
    return true;
  };

  for (const auto& [relative, file] : files) {
    const Kind kind = KindOf(file);
    if (kind == Kind::SpriteSidecar || kind == Kind::AtlasSidecar) {
      const std::string lower = Lower(file.filename().string());
      const std::string suffix = kind == Kind::SpriteSidecar ? ".sprite.json" : ".atlas.json";
      // For "hero.sprite.json" this is 16 - 12 = 4 characters, "hero", the stem its picture must
      // have.
      const std::string stem = file.filename().string().substr(0, lower.size() - suffix.size());
      bool hasPicture = false;
      for (const char* ext : {".png", ".jpg", ".jpeg", ".PNG", ".JPG", ".JPEG"})
        hasPicture = hasPicture || fs::exists(file.parent_path() / (stem + ext));
      if (!hasPicture) {
        error = relative + " describes a picture that is not there";
        return std::nullopt;
      }
      continue;  // read with its picture
    }
    if (kind == Kind::Unknown) {
      error = relative + " is not a kind of file a bundle holds";
      return std::nullopt;
    }
    Input input;
    input.entry = "assets/" + relative;
    input.kind = kind;
    if (!ReadFile(file, input.data, error)) return std::nullopt;

    BundleIndex::AssetEntry asset;
    asset.name = file.stem().string();
    asset.entry = input.entry;
    switch (kind) {
      case Kind::Picture: {
        // The dimensions are needed here only to check sprite rectangles; the picture's bytes go
        // into the archive unchanged.
        int width = 0, height = 0;
        if (!ImageDecoder::ReadSize(input.data.data(), input.data.size(), width, height)) {
          error = relative + " is not a readable PNG or JPEG picture";
          return std::nullopt;
        }
        const fs::path spriteFile = file.parent_path() / (asset.name + ".sprite.json");
        const fs::path atlasFile = file.parent_path() / (asset.name + ".atlas.json");
        // A picture becomes either one sprite or an atlas, so two descriptions leave no way to
        // choose.
        if (fs::exists(spriteFile) && fs::exists(atlasFile)) {
          error = relative + " has both a sprite and an atlas description";
          return std::nullopt;
        }
        asset.type = AssetType::Texture;
        if (fs::exists(spriteFile)) {
          std::optional<nlohmann::json> j = ReadJson(spriteFile, error);
          if (!j) return std::nullopt;
          nlohmann::json one = *j;
          // Overwrites any name in the file, so a single sprite is named after its picture. It is
          // then wrapped in a list of one to pass the same checks as an atlas.
          one["name"] = asset.name;
          asset.type = AssetType::Sprite;
          if (!ReadSprites(nlohmann::json::array({one}), spriteFile.filename().string(), width,
                           height, asset.sprites, error))
            return std::nullopt;
        } else if (fs::exists(atlasFile)) {
          std::optional<nlohmann::json> j = ReadJson(atlasFile, error);
          if (!j) return std::nullopt;
          if (!j->contains("sprites") || !(*j)["sprites"].is_array()) {
            error = atlasFile.filename().string() + " has no \"sprites\" list";
            return std::nullopt;
          }
          asset.type = AssetType::SpriteAtlas;
          if (!ReadSprites((*j)["sprites"], atlasFile.filename().string(), width, height,
                           asset.sprites, error))
            return std::nullopt;
        }
        break;
      }
      case Kind::Audio:
        asset.type = AssetType::AudioClip;
        break;
      case Kind::Text:
        asset.type = AssetType::TextAsset;
        break;
      case Kind::Manifest: {
        std::optional<nlohmann::json> j = ReadJson(file, error);
        if (!j) return std::nullopt;
        if (!j->contains("bundles") || !(*j)["bundles"].is_array()) {
          error = relative + " has no \"bundles\" list";
          return std::nullopt;
        }
        for (const nlohmann::json& b : (*j)["bundles"]) {
          if (!b.is_string() || !AssetName::IsPlain(b.get<std::string>())) {
            error = relative + " lists something that is not a bundle name";
            return std::nullopt;
          }
          asset.bundles.push_back(b.get<std::string>());
        }
        asset.type = AssetType::AssetBundleManifest;
        // The bundle list travels inside the index, so the asset names no archive entry and its
        // file is left out of `inputs` below. AssetBundle::Open skips the entry lookup when this
        // name is empty.
        asset.entry.clear();
        break;
      }
      default:
        break;
    }
    // Must run before the asset is moved into the index, while its name is still there.
    if (!claim(asset.name, relative)) return std::nullopt;
    index.assets.push_back(std::move(asset));
    if (kind != Kind::Manifest) inputs.push_back(std::move(input));
  }

  // --- the archive ---
  const fs::path temp = out.string() + ".part";
  // A leftover from an interrupted build has to go first, because ZIP_EXCL refuses a file that
  // exists.
  fs::remove(temp, ec);
  int code = 0;
  zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!zip) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    error = "cannot create " + temp.string() + ": " + zip_error_strerror(&e);
    zip_error_fini(&e);
    return std::nullopt;
  }
  const std::string indexText = index.ToJson();
  Input indexInput{BundleIndex::kEntryName, Kind::Text,
                   std::vector<std::uint8_t>(indexText.begin(), indexText.end())};
  // The index is added ahead of all the data. The pointers taken here stay good because `inputs`
  // no longer grows.
  std::vector<const Input*> order{&indexInput};
  for (const Input& i : inputs) order.push_back(&i);
  // Common way out while the archive is open. Callers build the message first, since zip_strerror
  // needs the handle that zip_discard frees.
  const auto abandon = [&](const std::string& why) {
    error = why;
    zip_discard(zip);
    fs::remove(temp, ec);
    return std::nullopt;
  };
  for (const Input* input : order) {
    // The last argument 0 leaves the bytes with their Input; libzip keeps only the pointer and
    // reads them during zip_close.
    zip_source_t* source = zip_source_buffer(zip, input->data.data(), input->data.size(), 0);
    if (!source)
      return abandon(std::string("cannot add ") + input->entry + ": " + zip_strerror(zip));
    const zip_int64_t at = zip_file_add(zip, input->entry.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (at < 0) {
      // The archive takes over the source only when adding succeeds, so on failure it is freed
      // here.
      zip_source_free(source);
      return abandon(std::string("cannot add ") + input->entry + ": " + zip_strerror(zip));
    }
    const auto i = static_cast<zip_uint64_t>(at);
    // The index is always deflated. Whatever is stored instead takes the direct path in
    // AssetBundle::ReadEntry, which does no inflating.
    const bool compress = input == &indexInput || WorthCompressing(input->kind, input->data);
    if (zip_set_file_compression(zip, i, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) != 0 ||
        zip_file_set_dostime(zip, i, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, kUnixAttributes) != 0)
      return abandon(std::string("cannot add ") + input->entry + ": " + zip_strerror(zip));
  }
  // Compressing and writing happen here, so disk errors appear at this point. A failed zip_close
  // leaves the handle open, and it still has to be discarded.
  if (zip_close(zip) != 0) {
    error = std::string("cannot write ") + temp.string() + ": " + zip_strerror(zip);
    zip_discard(zip);
    fs::remove(temp, ec);
    return std::nullopt;
  }

  Result result;
  // Measured on the closed file and before the rename, so the values cover the exact bytes
  // delivered and a failure leaves an earlier bundle at `out` untouched.
  std::optional<std::uint32_t> crc = Crc32::ComputeFile(temp);
  std::optional<Hash128> hash = Hash128::ComputeFile(temp);
  if (!crc || !hash) {
    fs::remove(temp, ec);
    error = "cannot read back " + temp.string();
    return std::nullopt;
  }
  result.crc = *crc;
  result.hash = *hash;
  BundleManifest manifest;
  manifest.crc = result.crc;
  manifest.hash = result.hash;
  for (const BundleIndex::AssetEntry& a : index.assets) {
    manifest.assets.push_back(a.name);
    result.assets.emplace_back(a.name, a.type);
  }
  fs::rename(temp, out, ec);
  if (ec) {
    error = "cannot write " + out.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return std::nullopt;
  }
  if (!WriteAtomically(ManifestPath(out), manifest.ToText(), error)) return std::nullopt;
  return result;
}

}  // namespace engine
