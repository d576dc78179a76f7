/*
 * Keeps one map from type name to TypeInfo and turns JSON into field values and back. A
 * FieldInfo's load calls the FieldCodec of its member type, and JSON of the wrong shape ends in a
 * thrown LoadError, so the codecs return no status. Plain values are written at once; node
 * references are queued in LoadContext::deferred and stay unset until that queue is run. Dump
 * writes a form that Load accepts, and Remap redirects references after a copy.
 */
#include "platform/core/type_info.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace engine {

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
  // Built on first call, so a type that registers during static initialisation still finds the map
  // ready. std::less<> allows lookup by string_view without making a string.
  static std::map<std::string, const TypeInfo*, std::less<>> registry;
  return registry;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const Method* TypeInfo::FindMethod(std::string_view method) const {
  auto it = methods.find(method);
  return it == methods.end() ? nullptr : &it->second;
}

// Types are compared by address, so each type needs a single TypeInfo. A type counts as being
// itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Only the pointer is kept, so `type` must outlive the registry's use. A second type of the same
// name replaces the first.
void TypeRegistry::Add(const TypeInfo& type) { Registry()[type.name] = &type; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, t] : Registry()) out.push_back(t);
  return out;
}

// Reached when the std::any does not hold exactly the parameter's type: an int sent to a float
// method is not converted. The call is dropped and logged, not thrown.
void MethodArgumentMismatch(const Component& c, const std::string& method) {
  Debug::LogError(
      "Method " + c.Type().name + "." + method + " was called with an argument of the wrong type",
      &c);
}

// --- codecs ---

namespace codec_detail {

void WrongType(const nlohmann::json& j, const char* expected) {
  throw LoadError(std::string("expected ") + expected + ", found " + j.dump());
}

float Number(const nlohmann::json& j) {
  if (!j.is_number()) WrongType(j, "a number");
  return j.get<float>();
}

// Both bounds are inclusive, and one element that is not a number rejects the whole array.
std::vector<float> Numbers(const nlohmann::json& j, std::size_t minCount, std::size_t maxCount,
                           const char* expected) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) WrongType(j, expected);
  std::vector<float> out;
  for (const auto& e : j) out.push_back(Number(e));
  return out;
}

const TypeInfo& ComponentTypeOf(const Component* c) { return c->Type(); }
std::string ComponentTypeName(const Component* c) { return c->Type().name; }
Node* ComponentNode(const Component* c) { return c->node(); }

// True when no earlier component of the node is a `type` or derived from it, the one
// RequireComponent would pick for that type.
bool IsFirstOfType(const Component* c, const TypeInfo& type) {
  for (const auto& other : c->node()->components())
    if (other->Type().IsA(type)) return other.get() == c;
  return false;
}

}  // namespace codec_detail

Node* LoadContext::RequireNode(const std::string& path) const {
  Node* n = findNode ? findNode(path) : nullptr;
  if (!n) throw LoadError("no node at path '" + path + "'");
  return n;
}

Component* LoadContext::RequireComponent(const std::string& path, const TypeInfo& type,
                                         const std::string& typeName) const {
  Node* n = RequireNode(path);
  const TypeInfo* wanted = &type;
  if (!typeName.empty()) {
    // A given name narrows the search: with `type` a base and typeName a derived class, a plain
    // base component earlier on the node is passed over.
    wanted = TypeRegistry::Find(typeName);
    if (!wanted) throw LoadError("unknown component type '" + typeName + "'");
    if (!wanted->IsA(type))
      throw LoadError("component type '" + typeName + "' is not a " + type.name);
  }
  for (const auto& c : n->components())
    if (c->Type().IsA(*wanted)) return c.get();
  throw LoadError("node '" + path + "' has no " + wanted->name + " component");
}

void FieldCodec<Vector2>::Load(const nlohmann::json& j, Vector2& v, LoadContext&) {
  auto n = codec_detail::Numbers(j, 2, 2, "[x, y]");
  v = {n[0], n[1]};
}
nlohmann::json FieldCodec<Vector2>::Dump(const Vector2& v, DumpContext&) { return {v.x, v.y}; }

void FieldCodec<Vector3>::Load(const nlohmann::json& j, Vector3& v, LoadContext&) {
  auto n = codec_detail::Numbers(j, 3, 3, "[x, y, z]");
  v = {n[0], n[1], n[2]};
}
nlohmann::json FieldCodec<Vector3>::Dump(const Vector3& v, DumpContext&) { return {v.x, v.y, v.z}; }

void FieldCodec<Vector4>::Load(const nlohmann::json& j, Vector4& v, LoadContext&) {
  auto n = codec_detail::Numbers(j, 4, 4, "[x, y, z, w]");
  v = {n[0], n[1], n[2], n[3]};
}
nlohmann::json FieldCodec<Vector4>::Dump(const Vector4& v, DumpContext&) {
  return {v.x, v.y, v.z, v.w};
}

void FieldCodec<Quaternion>::Load(const nlohmann::json& j, Quaternion& v, LoadContext&) {
  auto n = codec_detail::Numbers(j, 3, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  if (n.size() == 3) {
    v = math::Euler(n[0], n[1], n[2]);
    return;
  }
  // Normalised only when it is not unit already, so a dumped rotation reads back exactly.
  v = Quaternion(n[3], n[0], n[1], n[2]);
  // For example [0, 0, 0, 2] has a squared length of 4 and becomes [0, 0, 0, 1].
  if (std::abs(glm::dot(v, v) - 1.0f) > 1e-6f) v = glm::normalize(v);
}
nlohmann::json FieldCodec<Quaternion>::Dump(const Quaternion& v, DumpContext&) {
  return {v.x, v.y, v.z, v.w};
}

void FieldCodec<Color>::Load(const nlohmann::json& j, Color& v, LoadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    bool ok = false;
    if (s.size() == 7 && s[0] == '#') ok = std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3;
    if (s.size() == 9 && s[0] == '#')
      ok = std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
    if (!ok) codec_detail::WrongType(j, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // "#ff8000" gives 1, 128/255 (about 0.5), 0 and, with no alpha digits, alpha 1. Array channels
    // below are taken unscaled.
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  auto n = codec_detail::Numbers(j, 3, 4, "a colour [r, g, b, a]");
  v = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}
nlohmann::json FieldCodec<Color>::Dump(const Color& v, DumpContext&) {
  return {v.r, v.g, v.b, v.a};
}

void FieldCodec<Ref<Node>>::Load(const nlohmann::json& j, Ref<Node>& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) codec_detail::WrongType(j, "a node path");
  std::string path = j.get<std::string>();
  Ref<Node>* target = &v;
  std::string where = ctx.where;
  // The named node may not be built yet, so the lookup waits. The field and ctx must stay at the
  // same address until it runs. If RequireNode throws, ctx.where still names this field for the
  // error.
  ctx.deferred.push_back([target, path, where, &ctx] {
    std::string saved = ctx.where;
    ctx.where = where;
    *target = ctx.RequireNode(path);
    ctx.where = saved;
  });
}
nlohmann::json FieldCodec<Ref<Node>>::Dump(const Ref<Node>& v, DumpContext& ctx) {
  if (!v) return nullptr;
  std::string path = ctx.pathOf(v.get());
  if (path.empty()) return nullptr;
  return path;
}
void FieldCodec<Ref<Node>>::Remap(Ref<Node>& v, const RemapTable& map) {
  // A node outside the map was not copied, so the reference keeps pointing at the original.
  if (Object* copy = map.Find(v.get())) v = static_cast<Node*>(copy);
}

}  // namespace engine
