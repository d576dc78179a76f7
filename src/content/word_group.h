// The words of one stage in one language, as word entries "key|word", slot by slot. The
// game finds a stage's group by its position; groupNr is only the number it was written
// with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"

class WordGroup {
 public:
  std::int32_t groupNr = 0;
  std::vector<std::string> words;
};

// In scene and language files: {"groupNr": 1, "words": ["cat|KOT", ...]}.
template <>
struct engine::FieldCodec<WordGroup> {
  static void Load(const nlohmann::json& j, WordGroup& v, LoadContext& ctx);
  static nlohmann::json Dump(const WordGroup& v, DumpContext& ctx);
  static void Remap(WordGroup&, const RemapTable&) {}
};
