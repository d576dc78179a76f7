// Scene-file codecs for small plain structs (particle modules, animator states, button
// bindings): a struct lists its members once in a static Fields() and reads and writes
// as a JSON object whose keys are the member names.
//
//   struct Burst {
//     float time = 0;
//     int count = 10;
//     static auto Fields() {
//       return std::make_tuple(engine::StructField("time", &Burst::time),
//                              engine::StructField("count", &Burst::count));
//     }
//   };
//
// Keys that a file leaves out keep the struct's defaults; an unknown key is an error.
#pragma once

#include <string>
#include <tuple>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"

namespace engine {

template <typename S, typename V>
struct StructMember {
  const char* name;
  V S::*member;
};

template <typename S, typename V>
constexpr StructMember<S, V> StructField(const char* name, V S::*member) {
  return {name, member};
}

template <typename S>
concept HasStructFields = requires {
  S::Fields();
};

template <typename S>
struct FieldCodec<S, std::enable_if_t<HasStructFields<S>>> {
  static void Load(const nlohmann::json& j, S& v, LoadContext& ctx) {
    if (!j.is_object()) codec_detail::WrongType(j, "an object");
    const auto fields = S::Fields();
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      std::apply([&](const auto&... f) { ((known = known || it.key() == f.name), ...); }, fields);
      if (!known) throw LoadError("unknown key \"" + it.key() + "\"");
    }
    const std::string where = ctx.where;
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                if (!j.contains(f.name)) return;
                ctx.where = where + "." + f.name;
                using V = std::remove_cvref_t<decltype(v.*(f.member))>;
                FieldCodec<V>::Load(j[f.name], v.*(f.member), ctx);
              }(),
              ...);
        },
        fields);
    ctx.where = where;
  }
  static nlohmann::json Dump(const S& v, DumpContext& ctx) {
    nlohmann::json out = nlohmann::json::object();
    std::apply(
        [&](const auto&... f) {
          ((out[f.name] =
                FieldCodec<std::remove_cvref_t<decltype(v.*(f.member))>>::Dump(v.*(f.member), ctx)),
           ...);
        },
        S::Fields());
    return out;
  }
  static void Remap(S& v, const RemapTable& map) {
    std::apply(
        [&](const auto&... f) {
          (FieldCodec<std::remove_cvref_t<decltype(v.*(f.member))>>::Remap(v.*(f.member), map),
           ...);
        },
        S::Fields());
  }
};

}  // namespace engine
