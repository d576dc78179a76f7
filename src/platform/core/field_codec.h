// How one field type is read from a scene file, written back, and fixed up when a node
// tree is copied. Specialise FieldCodec<T> for a new field type; the component registry
// (type_info.h) uses it for every registered field.
//
// Scene-file forms: numbers and strings as JSON scalars; vectors as arrays; rotations as
// three Euler angles in degrees or four quaternion numbers (x, y, z, w); colours as
// [r, g, b, a] or "#rrggbb"/"#rrggbbaa"; node references as a scene path ("/Board/kostki")
// and component references as the path of their node, or {"node": path, "type": name}.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class Node;
class Component;
struct TypeInfo;

// A problem in a scene file; the loader adds the file, node path and field to it.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoadContext {
 public:
  // Called with a path; returns the node or null.
  std::function<Node*(const std::string&)> findNode;
  // Work that must wait until every node of the file exists (references).
  std::vector<std::function<void()>> deferred;
  // Where the current field is, for error texts.
  std::string where;

  Node* RequireNode(const std::string& path) const;
  Component* RequireComponent(const std::string& path, const TypeInfo& type,
                              const std::string& typeName) const;
};

class DumpContext {
 public:
  // A node's path in the dumped scene, or empty when it lies outside.
  std::function<std::string(const Node*)> pathOf;
};

// Original object -> its copy, for references inside a copied tree.
class RemapTable {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

template <typename T, typename Enable = void>
struct FieldCodec;

namespace codec_detail {
[[noreturn]] void WrongType(const nlohmann::json& j, const char* expected);
float Number(const nlohmann::json& j);
std::vector<float> Numbers(const nlohmann::json& j, std::size_t minCount, std::size_t maxCount,
                           const char* expected);
const TypeInfo& ComponentTypeOf(const Component* c);
std::string ComponentTypeName(const Component* c);
Node* ComponentNode(const Component* c);
bool IsFirstOfType(const Component* c, const TypeInfo& type);
}  // namespace codec_detail

template <>
struct FieldCodec<bool> {
  static void Load(const nlohmann::json& j, bool& v, LoadContext&) {
    if (!j.is_boolean()) codec_detail::WrongType(j, "a boolean");
    v = j.get<bool>();
  }
  static nlohmann::json Dump(const bool& v, DumpContext&) { return v; }
  static void Remap(bool&, const RemapTable&) {}
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(const nlohmann::json& j, T& v, LoadContext&) {
    if (!j.is_number_integer()) codec_detail::WrongType(j, "an integer");
    v = j.get<T>();
  }
  static nlohmann::json Dump(const T& v, DumpContext&) { return v; }
  static void Remap(T&, const RemapTable&) {}
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(const nlohmann::json& j, T& v, LoadContext&) {
    v = static_cast<T>(codec_detail::Number(j));
  }
  static nlohmann::json Dump(const T& v, DumpContext&) { return v; }
  static void Remap(T&, const RemapTable&) {}
};

// Enumerations are stored as their integer value.
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Load(const nlohmann::json& j, T& v, LoadContext&) {
    if (!j.is_number_integer()) codec_detail::WrongType(j, "an integer (enumeration)");
    v = static_cast<T>(j.get<std::underlying_type_t<T>>());
  }
  static nlohmann::json Dump(const T& v, DumpContext&) {
    return static_cast<std::underlying_type_t<T>>(v);
  }
  static void Remap(T&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
  static void Load(const nlohmann::json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) codec_detail::WrongType(j, "a string");
    v = j.get<std::string>();
  }
  static nlohmann::json Dump(const std::string& v, DumpContext&) { return v; }
  static void Remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vector2> {
  static void Load(const nlohmann::json& j, Vector2& v, LoadContext&);
  static nlohmann::json Dump(const Vector2& v, DumpContext&);
  static void Remap(Vector2&, const RemapTable&) {}
};
template <>
struct FieldCodec<Vector3> {
  static void Load(const nlohmann::json& j, Vector3& v, LoadContext&);
  static nlohmann::json Dump(const Vector3& v, DumpContext&);
  static void Remap(Vector3&, const RemapTable&) {}
};
template <>
struct FieldCodec<Vector4> {
  static void Load(const nlohmann::json& j, Vector4& v, LoadContext&);
  static nlohmann::json Dump(const Vector4& v, DumpContext&);
  static void Remap(Vector4&, const RemapTable&) {}
};
template <>
struct FieldCodec<Quaternion> {
  static void Load(const nlohmann::json& j, Quaternion& v, LoadContext&);
  static nlohmann::json Dump(const Quaternion& v, DumpContext&);
  static void Remap(Quaternion&, const RemapTable&) {}
};
template <>
struct FieldCodec<Color> {
  static void Load(const nlohmann::json& j, Color& v, LoadContext&);
  static nlohmann::json Dump(const Color& v, DumpContext&);
  static void Remap(Color&, const RemapTable&) {}
};

template <>
struct FieldCodec<Ref<Node>> {
  static void Load(const nlohmann::json& j, Ref<Node>& v, LoadContext& ctx);
  static nlohmann::json Dump(const Ref<Node>& v, DumpContext& ctx);
  static void Remap(Ref<Node>& v, const RemapTable& map);
};

// References to components: T must be registered (StaticType()).
template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Load(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    std::string path;
    std::string typeName;
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.contains("node") && j["node"].is_string()) {
      path = j["node"].get<std::string>();
      if (j.contains("type")) {
        if (!j["type"].is_string()) codec_detail::WrongType(j["type"], "a type name");
        typeName = j["type"].get<std::string>();
      }
    } else {
      codec_detail::WrongType(j, "a node path or {\"node\": path, \"type\": name}");
    }
    Ref<T>* target = &v;
    std::string where = ctx.where;
    ctx.deferred.push_back([target, path, typeName, where, &ctx] {
      std::string saved = ctx.where;
      ctx.where = where;
      *target = static_cast<T*>(ctx.RequireComponent(path, T::StaticType(), typeName));
      ctx.where = saved;
    });
  }
  static nlohmann::json Dump(const Ref<T>& v, DumpContext& ctx) {
    T* c = v.get();
    if (!c) return nullptr;
    std::string path = ctx.pathOf(codec_detail::ComponentNode(c));
    if (path.empty()) return nullptr;
    if (codec_detail::IsFirstOfType(c, T::StaticType())) return path;
    return nlohmann::json{{"node", path}, {"type", codec_detail::ComponentTypeName(c)}};
  }
  static void Remap(Ref<T>& v, const RemapTable& map) {
    if (Object* copy = map.Find(v.get())) v = static_cast<T*>(copy);
  }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static void Load(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) codec_detail::WrongType(j, "an array");
    // Sized first: deferred references point into the elements, which must not move.
    v.clear();
    v.resize(j.size());
    std::string where = ctx.where;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.where = where + "[" + std::to_string(i) + "]";
      FieldCodec<T>::Load(j[i], v[i], ctx);
    }
    ctx.where = where;
  }
  static nlohmann::json Dump(const std::vector<T>& v, DumpContext& ctx) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : v) out.push_back(FieldCodec<T>::Dump(e, ctx));
    return out;
  }
  static void Remap(std::vector<T>& v, const RemapTable& map) {
    for (auto& e : v) FieldCodec<T>::Remap(e, map);
  }
};

}  // namespace engine
