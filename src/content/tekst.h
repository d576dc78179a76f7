// One entry of a language's text table: the key the game asks for and the text in that
// language. Also the form of the game-services point identifiers.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"

class Tekst {
 public:
  Tekst() = default;
  Tekst(std::string key, std::string text);
  // Takes over both strings.
  Tekst(const Tekst& other) = default;
  Tekst& operator=(const Tekst& other) = default;

  std::string key;
  std::string text;
};

// In scene and language files: {"key": "MusicOn", "text": "Music: on"}.
template <>
struct engine::FieldCodec<Tekst> {
  static void Load(const nlohmann::json& j, Tekst& v, LoadContext& ctx);
  static nlohmann::json Dump(const Tekst& v, DumpContext& ctx);
  static void Remap(Tekst&, const RemapTable&) {}
};
