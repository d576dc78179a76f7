/*
 * Converts a numbered list of words to and from a JSON object; the entries stay whole "key|word"
 * strings, and an absent member reaches its codec as null.
 */
#include "content/word_group.h"

void engine::FieldCodec<WordGroup>::Load(const nlohmann::json& j, WordGroup& v, LoadContext& ctx) {
  if (!j.is_object()) codec_detail::WrongType(j, "an object with \"groupNr\" and \"words\"");
  FieldCodec<std::int32_t>::Load(j.value("groupNr", nlohmann::json()), v.groupNr, ctx);
  FieldCodec<std::vector<std::string>>::Load(j.value("words", nlohmann::json()), v.words, ctx);
}

nlohmann::json engine::FieldCodec<WordGroup>::Dump(const WordGroup& v, DumpContext&) {
  return {{"groupNr", v.groupNr}, {"words", v.words}};
}
