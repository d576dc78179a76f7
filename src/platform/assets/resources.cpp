/*
 * Loads assets by type and resource path, and keeps each one in a registry that owns it until it
 * is unloaded. TryLoad cleans the path, tries the type's extensions under the root and passes the
 * match to LoadFile, which returns the registered asset or runs the type's loader; LoadAllAny
 * reaches LoadFile by walking a folder. Parts, such as mixer groups, are not registered themselves
 * but are found through their loaded owner. PathOf goes the other way, from an asset to its path.
 * The functions share the single registry behind Reg, which takes no lock.
 */
#include "platform/assets/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/asset_ref.h"
#include "platform/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Extensions include the dot and are tried in order, so with {".ogg", ".wav"} an .ogg file wins
// over a .wav of the same name. They must be lower case, because LoadAllAny compares them with
// lower-cased file names.
struct TypeEntry {
  std::string typeName;
  std::vector<std::string> extensions;
  Resources::Loader load;
};

// An asset that lives inside another one and is named by the owner's path, '#' and its
// own name: a mixer group inside its mixer.
struct PartEntry {
  // The type under which TryLoad loads the owner before it calls `find`; it needs an entry of its
  // own in the registry.
  std::type_index ownerType;
  std::function<Object*(Object& owner, std::string_view part)> find;
  // The owner of a part and the part's own name.
  std::function<const Object*(const Object& part, std::string& partName)> ownerOf;
};

struct Loaded {
  std::type_index type;
  std::string path;  // resource path, without the extension
  std::shared_ptr<Object> asset;
};

// An asset from "audio/click.ogg" is keyed by its type and that file, while its path is
// "audio/click". The extension in the key keeps click.ogg and click.wav apart, although both have
// the same path. An unset root means that the folder is searched for.
struct Registry {
  std::optional<fs::path> root;
  std::map<std::type_index, TypeEntry> types;
  std::map<std::type_index, PartEntry> parts;
  // By type and file, relative to the root with its extension.
  std::map<std::pair<std::type_index, std::string>, Loaded> loaded;
};

std::unique_ptr<Object> ReadClip(const fs::path& file, std::string& error) {
  AudioClip::DecodeResult r = AudioClip::Load(file);
  error = std::move(r.error);
  // The clip is a member of r, not a local variable, so it has to be moved out explicitly.
  return std::move(r.clip);
}

std::unique_ptr<Object> ReadMixer(const fs::path& file, std::string& error) {
  AudioMixer::LoadResult r = AudioMixer::Load(file);
  error = std::move(r.error);
  return std::move(r.mixer);
}

// The initialiser runs once, on the first call. It must work on r directly: calling Reg() from
// inside it would re-enter the initialisation of the same static. Statics are destroyed in reverse
// order of construction, which is why the handle table is touched before r is created.
Registry& Reg() {
  static Registry* registry = [] {
    // The handle table must outlive the assets, which go when this registry does.
    (void)Object::LiveCount();
    static Registry r;
    // The asset types the game reads from its resources; a new one (textures) is one more
    // line here, or a RegisterType call from its own library.
    r.types.emplace(std::type_index(typeid(AudioClip)),
                    TypeEntry{"AudioClip", {".ogg", ".wav"}, &ReadClip});
    r.types.emplace(std::type_index(typeid(AudioMixer)),
                    TypeEntry{"AudioMixer", {".mixer"}, &ReadMixer});
    r.parts.emplace(std::type_index(typeid(AudioMixerGroup)),
                    PartEntry{std::type_index(typeid(AudioMixer)),
                              [](Object& owner, std::string_view part) -> Object* {
                                for (const auto& g : static_cast<AudioMixer&>(owner).groups())
                                  if (g->path() == part) return g.get();
                                return nullptr;
                              },
                              [](const Object& part, std::string& partName) -> const Object* {
                                const auto& group = static_cast<const AudioMixerGroup&>(part);
                                partName = group.path();
                                return group.audioMixer();
                              }});
    return &r;
  }();
  return *registry;
}

const TypeEntry* TypeOf(std::type_index type) {
  auto it = Reg().types.find(type);
  return it == Reg().types.end() ? nullptr : &it->second;
}

std::string TypeName(std::type_index type) {
  const TypeEntry* t = TypeOf(type);
  return t ? t->typeName : type.name();
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char may hold for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "audio/", "/audio" and "audio" are one folder; nothing may climb out of the root.
std::optional<std::string> Normalise(std::string_view path) {
  // Empty pieces and "." are dropped, so "/audio//./click" becomes "audio/click". Any ".." is
  // refused, even in "a/../b", which would stay inside the root. An empty path gives an empty
  // string, which LoadAllAny takes as the root itself and TryLoad rejects.
  std::string out;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    i = j + 1;
  }
  return out;
}

std::optional<fs::path> FolderWithResourcesAbove(fs::path start) {
  std::error_code ec;
  for (fs::path p = start; !p.empty(); p = p.parent_path()) {
    // A build tree: build/<preset>/src/app/tessaro and build/<preset>/content/resources.
    if (fs::is_directory(p / "content/resources", ec)) return p / "content/resources";
    if (fs::is_directory(p / "resources", ec)) return p / "resources";
    // An installed game: <prefix>/bin/tessaro and <prefix>/share/tessaro/resources.
    if (fs::is_directory(p / "share/tessaro/resources", ec)) return p / "share/tessaro/resources";
    if (p == p.parent_path()) break;
  }
  return std::nullopt;
}

// The environment variables are taken as they are, without checking that the folder exists. With
// neither set, the search starts at the program's own folder and ends with ./resources.
fs::path DefaultRoot() {
  if (const char* v = std::getenv("TESSARO_RESOURCES_DIR"); v && *v) return v;
  if (const char* v = std::getenv("TESSARO_SOURCE_DIR"); v && *v) return fs::path(v) / "resources";
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    if (auto found = FolderWithResourcesAbove(exe.parent_path())) return *found;
  }
  return fs::current_path(ec) / "resources";
}

Object* Keep(std::type_index type, const std::string& file, const std::string& path,
             std::unique_ptr<Object> asset) {
  // Read before the move below; the registry then owns the object, and the pointer stays good only
  // until the asset is unloaded.
  Object* raw = asset.get();
  Reg().loaded.insert_or_assign({type, file},
                                Loaded{type, path, std::shared_ptr<Object>(std::move(asset))});
  return raw;
}

// Loads the file (relative to the root) or gives the asset already loaded from it.
ResourceResult<Object> LoadFile(std::type_index type, const TypeEntry& entry,
                                const std::string& file, const std::string& path,
                                const std::string& extension) {
  ResourceResult<Object> result;
  // A second request for the same type and file returns the same object without reading the file
  // again.
  if (auto it = Reg().loaded.find({type, file}); it != Reg().loaded.end()) {
    result.asset = it->second.asset.get();
    return result;
  }
  std::string error;
  std::unique_ptr<Object> asset = entry.load(Resources::Root() / file, error);
  if (!asset) {
    // A loader may fail without giving a message; the caller still gets one that names the file.
    result.error = error.empty() ? "cannot read " + entry.typeName + " '" +
                                       (Resources::Root() / file).string() + "'"
                                 : error;
    return result;
  }
  // The asset's name is its file's name without the extension, whatever the loader said.
  const std::string fileName = fs::path(file).filename().string();
  // For "audio/click.ogg" the file name is "click.ogg"; taking off the four characters of ".ogg"
  // leaves "click".
  asset->name = fileName.substr(0, fileName.size() - extension.size());
  result.asset = Keep(type, file, path, std::move(asset));
  return result;
}

// The lookup scene files use for fields that refer to assets.
[[maybe_unused]] const bool g_sceneLookup = [] {
  // Runs during static initialisation and only installs the two functions; neither is called here.
  AssetLookup& lookup = AssetLookup::Installed();
  lookup.find = [](std::type_index type, const std::string& path, std::string& error) -> Object* {
    ResourceResult<Object> r = Resources::TryLoad(type, path);
    // Assigned on success too, so an old message in the caller's string is replaced.
    error = r.error;
    return r.asset;
  };
  lookup.pathOf = [](const Object* asset) { return Resources::PathOf(asset); };
  return true;
}();

}  // namespace

// An empty path brings back the default search. Assets already loaded stay registered under their
// relative file, so the same path keeps returning them after a change of root until they are
// unloaded.
void Resources::SetRoot(fs::path root) {
  if (root.empty())
    Reg().root.reset();
  else
    Reg().root = std::move(root);
}

fs::path Resources::Root() {
  if (Reg().root) return *Reg().root;
  return DefaultRoot();
}

fs::path Resources::FindAbove(const fs::path& start) {
  return FolderWithResourcesAbove(start).value_or(fs::path());
}

// Part types are handled first, since their paths have another form. "mixers/main#Music" is split
// at its first '#': the owner "mixers/main" is loaded through this same function, then asked for
// the part "Music".
ResourceResult<Object> Resources::TryLoad(std::type_index type, std::string_view path) {
  ResourceResult<Object> result;
  if (auto p = Reg().parts.find(type); p != Reg().parts.end()) {
    const PartEntry& part = p->second;
    const std::size_t hash = path.find('#');
    if (hash == std::string_view::npos) {
      result.error = "'" + std::string(path) +
                     "' names no part: write its owner's path, '#' "
                     "and the part";
      return result;
    }
    ResourceResult<Object> owner = TryLoad(part.ownerType, path.substr(0, hash));
    // The owner's own error explains the failure, so it is passed on unchanged.
    if (!owner) return owner;
    result.asset = part.find(*owner.asset, path.substr(hash + 1));
    if (!result.asset)
      result.error = "no part '" + std::string(path.substr(hash + 1)) + "' in '" +
                     std::string(path.substr(0, hash)) + "'";
    return result;
  }
  const TypeEntry* entry = TypeOf(type);
  if (!entry) {
    result.error = "no resources of type " + std::string(type.name());
    return result;
  }
  std::optional<std::string> clean = Normalise(path);
  // An empty path would otherwise look for a file named by its extension alone, such as ".ogg".
  if (!clean || clean->empty()) {
    result.error = "'" + std::string(path) + "' is not a resource path";
    return result;
  }
  std::error_code ec;
  // The first file that exists decides: if it cannot be loaded, its error is returned and the
  // remaining extensions are not tried.
  for (const std::string& extension : entry->extensions) {
    const std::string file = *clean + extension;
    if (fs::is_regular_file(Root() / file, ec))
      return LoadFile(type, *entry, file, *clean, extension);
  }
  result.error =
      "no " + entry->typeName + " '" + *clean + "' in the resources at '" + Root().string() + "'";
  return result;
}

Object* Resources::LoadLogged(std::type_index type, std::string_view path) {
  ResourceResult<Object> r = TryLoad(type, path);
  if (!r) Debug::LogError("Resources: " + r.error);
  return r.asset;
}

// Loads every file of the type in the folder and below it. Part types have no TypeEntry, so asking
// for them logs an error and gives an empty list.
std::vector<Object*> Resources::LoadAllAny(std::type_index type, std::string_view folder) {
  std::vector<Object*> out;
  const TypeEntry* entry = TypeOf(type);
  std::optional<std::string> clean = Normalise(folder);
  if (!entry || !clean) {
    Debug::LogError("Resources: cannot load every " + TypeName(type) + " in '" +
                    std::string(folder) + "'");
    return out;
  }
  const fs::path root = Root();
  const fs::path dir = clean->empty() ? root : root / *clean;
  std::error_code ec;
  // A folder that does not exist gives an empty list without an error.
  if (!fs::is_directory(dir, ec)) return out;

  struct Found {
    std::string file;
    std::string extension;
  };
  std::vector<Found> found;
  // With the error_code forms a failing step ends the walk instead of throwing, and the files
  // found so far are still loaded.
  for (auto it =
           fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = Lower(it->path().filename().string());
    for (const std::string& extension : entry->extensions) {
      // The strict comparison passes over a file called just ".ogg", which would have an empty
      // name.
      if (name.size() > extension.size() &&
          name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
        // The lower-cased name serves only for matching; the entry keeps the file's real spelling,
        // because it is opened by it.
        found.push_back({fs::relative(it->path(), root, ec).generic_string(), extension});
        break;
      }
    }
  }
  // Directory iteration has no specified order; sorting by relative file makes the result
  // repeatable.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.file < b.file; });
  for (const Found& f : found) {
    const std::string path = f.file.substr(0, f.file.size() - f.extension.size());
    // A file that fails is logged and left out, and the others are still loaded.
    ResourceResult<Object> r = LoadFile(type, *entry, f.file, path, f.extension);
    if (r)
      out.push_back(r.asset);
    else
      Debug::LogError("Resources: " + r.error);
  }
  return out;
}

// Drops the registry's hold on the asset. If someone still holds a pointer from SharedOf, the
// object lives on until that is released; otherwise it is destroyed when `doomed` goes out of
// scope. A pointer that is not registered, such as a part's, is ignored.
void Resources::UnloadAsset(const Object* asset) {
  if (!asset) return;
  auto& loaded = Reg().loaded;
  for (auto it = loaded.begin(); it != loaded.end(); ++it) {
    if (it->second.asset.get() != asset) continue;
    // Out of the registry first: the asset's destructor may look things up.
    std::shared_ptr<Object> doomed = std::move(it->second.asset);
    loaded.erase(it);
    // The erase invalidated the iterator, so the loop must not continue.
    return;
  }
}

void Resources::UnloadAll() {
  // The assets are moved to a local map first, so destructors that look things up find an empty
  // registry. The clear that follows is needed because a moved-from map has no guaranteed content.
  auto loaded = std::move(Reg().loaded);
  Reg().loaded.clear();
  loaded.clear();
}

// Gives the path without extension, in the form TryLoad accepts. A mixer group is traced to its
// mixer, whose path is found by the same function, giving "mixers/main#Music". If the owner is not
// registered, the result is empty.
std::string Resources::PathOf(const Object* asset) {
  if (!asset) return {};
  for (const auto& [key, l] : Reg().loaded)
    if (l.asset.get() == asset) return l.path;
  // A part: its owner's path and its own name.
  for (const auto& [type, part] : Reg().parts) {
    if (std::type_index(typeid(*asset)) != type) continue;
    std::string partName;
    const Object* owner = part.ownerOf(*asset, partName);
    std::string ownerPath = PathOf(owner);
    if (!ownerPath.empty()) return ownerPath + "#" + partName;
  }
  return {};
}

// Parts and assets that are not registered give null; to keep a part alive, share its owner.
std::shared_ptr<Object> Resources::SharedOf(const Object* asset) {
  for (const auto& [key, l] : Reg().loaded)
    if (l.asset.get() == asset) return l.asset;
  return nullptr;
}

std::size_t Resources::loadedCount() { return Reg().loaded.size(); }

// Registering a type again replaces its entry, but assets already loaded by the earlier loader
// stay registered.
void Resources::RegisterType(std::type_index type, std::string typeName,
                             std::vector<std::string> extensions, Loader load) {
  Reg().types.insert_or_assign(
      type, TypeEntry{std::move(typeName), std::move(extensions), std::move(load)});
}

// --- clip tables ---

std::int32_t NameHash(std::string_view name) {
  // The 32-bit FNV-1a hash: the XOR comes before the multiplication, and unsigned arithmetic wraps
  // as the algorithm requires. Reading bytes as unsigned char keeps those above 127 from being
  // sign-extended. An empty name returns the start value, which is -2128831035 as a signed number.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<std::int32_t>(h);
}

namespace resource_table_detail {

// The count is logged on every call, even when it is 0; the second message, Polish for an attempt
// to load an already loaded object, depends on anyPresent.
void LogLoaded(std::size_t count, std::string_view path, bool anyPresent) {
  Debug::Log("LoadDir count: " + std::to_string(count) + ", path: " + std::string(path));
  if (anyPresent) Debug::Log("Nastapila proba zaladowania obiektu ktory juz jest w zaladowany");
}

// Only a warning: the Polish text says that the object was not found in the given dictionary.
void LogMissing(std::string_view name) {
  Debug::LogWarning(std::string(name) + " - obiekt nie zostal znaleziony w zapodanym slowniku");
}

}  // namespace resource_table_detail

}  // namespace engine
