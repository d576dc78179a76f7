// A word with its key, as a record. The word groups keep their words as "key|word"
// entries; this is the same pair, kept for content tools that want it split.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"

class Word {
 public:
  std::string key;
  std::string word;
};

// In scene files: {"key": "cat", "word": "KOT"}.
template <>
struct engine::FieldCodec<Word> {
  static void Load(const nlohmann::json& j, Word& v, LoadContext& ctx);
  static nlohmann::json Dump(const Word& v, DumpContext& ctx);
  static void Remap(Word&, const RemapTable&) {}
};
