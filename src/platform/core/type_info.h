// The component type registry: every component class registers its name, its fields and
// its operations callable by name once. Loading from scene files, cloning (Instantiate),
// dumping, Invoke and SendMessage all go through it.
//
//   // kostka.h
//   class Kostka : public engine::Component {
//     ENGINE_COMPONENT(Kostka)
//    public:
//     float speed = 1;
//     engine::Ref<engine::Node> pole;
//     void Reset();
//   };
//   // kostka.cpp
//   ENGINE_REGISTER(Kostka, engine::Component) {
//     ENGINE_FIELD(speed);
//     ENGINE_FIELD(pole);
//     ENGINE_METHOD(Reset);
//   }
//
// Registration runs when the type is first used; RegisterType<T>() (or a library's
// RegisterTypes()) makes it known by name before scene files are read.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"

namespace engine {

class Component;

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
  std::function<nlohmann::json(const Component&, DumpContext&)> dump;
  // Copies the value from one component to another and remaps its references.
  std::function<void(Component&, const Component&, const RemapTable&)> copy;
};

using Method = std::function<void(Component&, const std::any&)>;

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;                       // own and inherited, base first
  std::map<std::string, Method, std::less<>> methods;  // own and inherited

  const FieldInfo* FindField(std::string_view field) const;
  const Method* FindMethod(std::string_view method) const;
  bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
 public:
  static void Add(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
};

void MethodArgumentMismatch(const Component& c, const std::string& method);

template <typename T>
class TypeBuilder {
 public:
  using Class = T;
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <typename V>
  void Field(const char* name, V T::*member) {
    FieldInfo f;
    f.name = name;
    f.load = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      FieldCodec<V>::Load(j, static_cast<T&>(c).*member, ctx);
    };
    f.dump = [member](const Component& c, DumpContext& ctx) {
      return FieldCodec<V>::Dump(static_cast<const T&>(c).*member, ctx);
    };
    f.copy = [member](Component& dst, const Component& src, const RemapTable& map) {
      V& value = static_cast<T&>(dst).*member;
      value = static_cast<const T&>(src).*member;
      FieldCodec<V>::Remap(value, map);
    };
    // A derived class may re-register a field of its base: the later one wins.
    std::erase_if(info_.fields, [&](const FieldInfo& e) { return e.name == f.name; });
    info_.fields.push_back(std::move(f));
  }

  void Method(const char* name, void (T::*fn)()) {
    info_.methods[name] = [fn](Component& c, const std::any&) { (static_cast<T&>(c).*fn)(); };
  }
  template <typename A>
  void Method(const char* name, void (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.methods[name] = [fn, n = std::string(name)](Component& c, const std::any& arg) {
      if (const Arg* a = std::any_cast<Arg>(&arg)) {
        (static_cast<T&>(c).*fn)(*a);
      } else {
        MethodArgumentMismatch(c, n);
      }
    };
  }

  template <typename Base>
  static TypeInfo Build(const char* name, void (*registerFields)(TypeBuilder<T>&)) {
    TypeInfo info;
    info.name = name;
    const TypeInfo& base = Base::StaticType();
    info.base = &base;
    info.fields = base.fields;
    info.methods = base.methods;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    TypeBuilder<T> builder(info);
    registerFields(builder);
    return info;
  }

 private:
  TypeInfo& info_;
};

template <typename T>
const TypeInfo& RegisterType() {
  return T::StaticType();
}

}  // namespace engine

// In the class body: declares the type hooks (leaves the class in private access).
#define ENGINE_COMPONENT(Class)                                            \
 public:                                                                   \
  static const ::engine::TypeInfo& StaticType();                           \
  const ::engine::TypeInfo& Type() const override { return StaticType(); } \
                                                                           \
 private:

// In the class's .cpp file, followed by a block of ENGINE_FIELD / ENGINE_METHOD lines.
#define ENGINE_REGISTER(Class, Base)                                                  \
  static void EngineRegister_##Class(::engine::TypeBuilder<Class>& type);             \
  const ::engine::TypeInfo& Class::StaticType() {                                     \
    static const ::engine::TypeInfo& info = []() -> const ::engine::TypeInfo& {       \
      static ::engine::TypeInfo built =                                               \
          ::engine::TypeBuilder<Class>::Build<Base>(#Class, &EngineRegister_##Class); \
      ::engine::TypeRegistry::Add(built);                                             \
      return built;                                                                   \
    }();                                                                              \
    return info;                                                                      \
  }                                                                                   \
  static void EngineRegister_##Class([[maybe_unused]] ::engine::TypeBuilder<Class>& type)

#define ENGINE_FIELD(member) \
  type.Field(#member, &std::remove_reference_t<decltype(type)>::Class::member)
#define ENGINE_METHOD(method) \
  type.Method(#method, &std::remove_reference_t<decltype(type)>::Class::method)
