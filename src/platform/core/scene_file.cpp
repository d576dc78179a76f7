/*
 * Turns scene JSON into trees of nodes and nodes back into JSON. Loading goes in stages: read the
 * file, splice included files into one document, build the trees detached, resolve references
 * between them, and only then hand the roots to the scene. One LoadContext goes through the whole
 * build, and its `where` text is kept current so that BuildNodes can say in the error line what
 * was being built. Dumping walks a tree with a DumpContext whose pathOf decides how a referenced
 * node is named. The keys read and the keys written must stay in step, or a dump no longer loads.
 */
#include "platform/core/scene_file.h"

#include <filesystem>
#include <fstream>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/node.h"
#include "platform/core/type_info.h"

namespace engine {

using nlohmann::json;

namespace {

// BuildNode rejects a key that is not listed here, so a new node property needs an entry here
// besides its code in BuildNode and DumpNodeWith.
const char* const kNodeKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                 "rotation", "scale", "components", "children"};
const char* const kComponentKeys[] = {"type", "enabled", "fields"};

bool Known(const std::string& key, const char* const* keys, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (key == keys[i]) return true;
  return false;
}

struct NodeBuilder {
  LoadContext ctx;
  std::string nodePath;

  // Builds one node and, by recursion, its subtree; `parentPath` is empty for a root. The
  // unfinished node is held by a unique_ptr, so a throw at any depth frees what was built so far.
  std::unique_ptr<Node> BuildNode(const json& j, const std::string& parentPath) {
    // Until the node has a name, an error is placed by its parent (not by the node before).
    ctx.where = "a node under '" + (parentPath.empty() ? std::string("/") : parentPath) + "'";
    if (!j.is_object()) throw LoadError("a node must be an object, found " + j.dump());
    if (!j.contains("name") || !j["name"].is_string())
      throw LoadError("the node has no \"name\" string");
    std::string name = j["name"].get<std::string>();
    // The slash separates path steps: a child "a/b" of "/Board" would get the path "/Board/a/b",
    // the same as a node b inside a.
    if (name.find('/') != std::string::npos) throw LoadError("node name '" + name + "' has a '/'");
    std::string path = parentPath + "/" + name;
    nodePath = path;
    ctx.where = "node '" + path + "'";
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!Known(it.key(), kNodeKeys, std::size(kNodeKeys)))
        throw LoadError("unknown key \"" + it.key() + "\"");

    auto node = std::make_unique<Node>(name);
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) codec_detail::WrongType(j["tag"], "a tag string");
      node->tag = j["tag"].get<std::string>();
    }
    // A missing key leaves the value that a new Node starts with.
    if (j.contains("layer")) FieldCodec<int>::Load(j["layer"], node->layer, ctx);
    if (j.contains("position")) {
      Vector3 p;
      FieldCodec<Vector3>::Load(j["position"], p, ctx);
      node->SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
      Quaternion q;
      FieldCodec<Quaternion>::Load(j["rotation"], q, ctx);
      node->SetLocalRotation(q);
    }
    if (j.contains("scale")) {
      Vector3 s;
      FieldCodec<Vector3>::Load(j["scale"], s, ctx);
      node->SetLocalScale(s);
    }
    if (j.contains("active")) {
      bool active = true;
      FieldCodec<bool>::Load(j["active"], active, ctx);
      node->SetActive(active);
    }
    if (j.contains("components")) {
      if (!j["components"].is_array()) codec_detail::WrongType(j["components"], "an array");
      for (const json& cj : j["components"]) BuildComponent(cj, *node, path);
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) codec_detail::WrongType(j["children"], "an array");
      // A child is adopted only once its own subtree is complete, and children keep the order of
      // the array.
      for (const json& ch : j["children"]) node->AdoptDetached(BuildNode(ch, path));
    }
    return node;
  }

  void BuildComponent(const json& j, Node& node, const std::string& path) {
    // Drops the component and field that the previous component left in `where`, so an error in
    // this entry is not blamed on that one.
    ctx.where = "node '" + path + "'";
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      throw LoadError("a component needs a \"type\" string, found " + j.dump());
    std::string typeName = j["type"].get<std::string>();
    ctx.where = "node '" + path + "', component " + typeName;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!Known(it.key(), kComponentKeys, std::size(kComponentKeys)))
        throw LoadError("unknown key \"" + it.key() + "\"");
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->create) throw LoadError("unknown component type '" + typeName + "'");
    Component* c = node.AddComponent(*type);
    if (j.contains("enabled")) {
      bool enabled = true;
      FieldCodec<bool>::Load(j["enabled"], enabled, ctx);
      // Only false leads to a call; true is checked for its type and otherwise relies on a new
      // component being enabled.
      if (!enabled) c->SetEnabled(false);
    }
    if (!j.contains("fields")) return;
    const json& fields = j["fields"];
    if (!fields.is_object()) codec_detail::WrongType(fields, "an object of fields");
    // nlohmann::json keeps object keys sorted, so fields load in key order, not in the order of
    // the file; a field's load must not count on another field being set before it.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      ctx.where = "node '" + path + "', component " + typeName + ", field '" + it.key() + "'";
      const FieldInfo* f = type->FindField(it.key());
      if (!f) throw LoadError("unknown field");
      f->load(*c, it.value(), ctx);
    }
  }
};

// Finds a node by path among roots that belong to no scene yet. "/Board/Pole" loses its first
// slash, "Board" is compared with the root names and "Pole" goes to that root's Find. Returns null
// when nothing matches.
Node* FindIn(const std::vector<std::unique_ptr<Node>>& roots, std::string path) {
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  auto slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (const auto& r : roots) {
    if (r->name != first) continue;
    if (slash == std::string::npos) return r.get();
    // Roots may share a name: when this one lacks the rest of the path, the search goes on to the
    // next root. A path of one step takes the first root with that name.
    if (Node* n = r->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

json DumpNodeWith(const Node& node, DumpContext& ctx) {
  json j;
  j["name"] = node.name;
  // The tag, layer and active values left out here must equal those of a new Node, because
  // BuildNode does not touch what the file does not mention.
  if (node.tag != "Untagged") j["tag"] = node.tag;
  if (node.layer != 0) j["layer"] = node.layer;
  if (!node.activeSelf()) j["active"] = false;
  j["position"] = FieldCodec<Vector3>::Dump(node.localPosition(), ctx);
  j["rotation"] = FieldCodec<Quaternion>::Dump(node.localRotation(), ctx);
  j["scale"] = FieldCodec<Vector3>::Dump(node.localScale(), ctx);
  json components = json::array();
  for (const auto& c : node.components()) {
    const TypeInfo& type = c->Type();
    json cj;
    cj["type"] = type.name;
    if (!c->enabled()) cj["enabled"] = false;
    json fields = json::object();
    for (const FieldInfo& f : type.fields) fields[f.name] = f.dump(*c, ctx);
    if (!fields.empty()) cj["fields"] = fields;
    components.push_back(cj);
  }
  if (!components.empty()) j["components"] = components;
  json children = json::array();
  for (const auto& ch : node.children()) children.push_back(DumpNodeWith(*ch, ctx));
  if (!children.empty()) j["children"] = children;
  return j;
}

}  // namespace

bool SceneFile::BuildNodes(const json& document, const std::string& fileName,
                           std::vector<std::unique_ptr<Node>>& out, std::string& error) {
  // Only LoadError and json exceptions become a false return; other exceptions pass through to the
  // caller. On failure `out` is untouched, on success the new roots are added after what it
  // already holds.
  NodeBuilder b;
  std::vector<std::unique_ptr<Node>> roots;
  try {
    if (!document.is_object()) throw LoadError("a scene file must hold a JSON object");
    // "name" is accepted because Dump writes it, but its value is not read here.
    for (auto it = document.begin(); it != document.end(); ++it)
      if (it.key() != "name" && it.key() != "nodes")
        throw LoadError("unknown key \"" + it.key() + "\"");
    if (document.contains("nodes")) {
      if (!document["nodes"].is_array()) codec_detail::WrongType(document["nodes"], "an array");
      for (const json& n : document["nodes"]) roots.push_back(b.BuildNode(n, ""));
    }
    // Resolving waits until all the roots exist, so a field may name a node that comes later in
    // the file. Only nodes of this document are searched, not those already in a scene. The lambda
    // refers to the local `roots`, so it must not be called after this function returns.
    b.ctx.findNode = [&roots](const std::string& p) { return FindIn(roots, p); };
    for (auto& resolve : b.ctx.deferred) resolve();
  } catch (const LoadError& e) {
    error = fileName + ": " + (b.ctx.where.empty() ? "" : b.ctx.where + ": ") + e.what();
    return false;
  } catch (const json::exception& e) {
    error = fileName + ": " + (b.ctx.where.empty() ? "" : b.ctx.where + ": ") + e.what();
    return false;
  }
  // Only the owning pointers move; the nodes stay where they are, so references resolved above
  // remain valid.
  for (auto& r : roots) out.push_back(std::move(r));
  return true;
}

bool SceneFile::LoadJson(const json& document, const std::string& fileName, Scene& scene,
                         std::string& error) {
  std::vector<std::unique_ptr<Node>> roots;
  if (!BuildNodes(document, fileName, roots, error)) return false;
  for (auto& r : roots) scene.AddRoot(std::move(r));
  return true;
}

namespace {

bool ReadJson(const std::string& path, json& document, std::string& error) {
  std::optional<json> read = ReadJsonFile(path, error);
  if (!read) return false;
  document = std::move(*read);
  return true;
}

// The entry must hold nothing but "include". With a second key, as in {"include": "a.json",
// "name": "X"}, it counts as a node, and BuildNode then rejects the unknown key.
bool IsInclude(const json& entry) {
  return entry.is_object() && entry.size() == 1 && entry.contains("include");
}

// Replaces every {"include": "file.json"} entry of a "nodes" or "children" array with the
// nodes of that file (a path relative to the including file), recursively. `chain` holds
// the files being expanded, so a file that includes itself is an error, not a hang.
bool ExpandIncludes(json& nodes, const std::filesystem::path& dir, std::vector<std::string>& chain,
                    std::string& error) {
  // Not an error here: BuildNodes checks the type later and reports it with the node's place.
  if (!nodes.is_array()) return true;
  // Entries are moved out of `nodes` as the loop goes, so after a false return the array is partly
  // emptied and the document must be dropped.
  json out = json::array();
  for (json& entry : nodes) {
    if (!IsInclude(entry)) {
      if (entry.is_object() && entry.contains("children") &&
          !ExpandIncludes(entry["children"], dir, chain, error))
        return false;
      out.push_back(std::move(entry));
      continue;
    }
    if (!entry["include"].is_string()) {
      error = chain.back() + ": \"include\" needs a file name, found " + entry["include"].dump();
      return false;
    }
    // Normalizing lets the chain be compared as text: "parts/../main.json" included from
    // "scenes/main.json" becomes "scenes/main.json", which is already in the chain. Nothing is
    // looked up on disk, so links are not followed.
    std::string file = (dir / entry["include"].get<std::string>()).lexically_normal().string();
    for (const std::string& open : chain)
      if (open == file) {
        error = chain.back() + ": '" + file + "' includes itself";
        return false;
      }
    json part;
    if (!ReadJson(file, part, error)) return false;
    if (!part.is_object() || !part.contains("nodes") || !part["nodes"].is_array()) {
      error = file + ": an included file must hold an object with a \"nodes\" array";
      return false;
    }
    chain.push_back(file);
    bool ok =
        ExpandIncludes(part["nodes"], std::filesystem::path(file).parent_path(), chain, error);
    // The chain holds only files still being expanded, so the same file may be included twice side
    // by side; each time it is read anew and gives its own nodes.
    chain.pop_back();
    if (!ok) return false;
    for (json& n : part["nodes"]) out.push_back(std::move(n));
  }
  nodes = std::move(out);
  return true;
}

}  // namespace

bool SceneFile::Load(const std::string& path, Scene& scene, std::string& error) {
  json document;
  if (!ReadJson(path, document, error)) return false;
  // This runs outside the try in BuildNodes, so types are checked before access; a json exception
  // here would reach the caller. A document of another shape skips expansion and is judged by
  // BuildNodes.
  if (document.is_object() && document.contains("nodes")) {
    std::vector<std::string> chain{std::filesystem::path(path).lexically_normal().string()};
    if (!ExpandIncludes(document["nodes"], std::filesystem::path(path).parent_path(), chain, error))
      return false;
  }
  return LoadJson(document, path, scene, error);
}

json SceneFile::Dump(const Scene& scene) {
  DumpContext ctx;
  // A null reference or a node of another scene gives an empty path.
  ctx.pathOf = [&scene](const Node* n) { return n && n->scene() == &scene ? n->Path() : ""; };
  json j;
  j["name"] = scene.name();
  json nodes = json::array();
  for (const auto& r : scene.rootNodes()) nodes.push_back(DumpNodeWith(*r, ctx));
  j["nodes"] = nodes;
  return j;
}

// The result is a bare node object; to build it again, put it in the "nodes" array of a document.
json SceneFile::DumpNode(const Node& node) {
  DumpContext ctx;
  const Node* top = &node;
  // Paths start at the dumped node, so the dump builds back on its own (BuildNodes) also
  // when the node is not a root of its scene.
  ctx.pathOf = [top](const Node* n) {
    if (!n || !n->IsChildOf(top)) return std::string();
    std::string path;
    // Climbs from the node to the top, putting each name in front: for Tip in Pole in the dumped
    // Board, "/Tip", then "/Pole/Tip", and "/Board" is added last. The check above is needed
    // because from a node outside the tree the climb would never meet `top` and would run past the
    // root.
    for (const Node* m = n; m != top; m = m->parent()) path = "/" + m->name + path;
    return "/" + top->name + path;
  };
  return DumpNodeWith(node, ctx);
}

SceneBuilder SceneFile::Builder(std::string path) {
  // The lambda keeps its own copy of the path, since it is called after Builder has returned.
  return [path](Scene& scene, std::string& error) { return Load(path, scene, error); };
}

}  // namespace engine
