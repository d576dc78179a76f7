/*
 * Converts a key and word pair to and from a JSON object; an absent member is passed to the string
 * codec as null.
 */
#include "content/word.h"

void engine::FieldCodec<Word>::Load(const nlohmann::json& j, Word& v, LoadContext& ctx) {
  if (!j.is_object()) codec_detail::WrongType(j, "an object with \"key\" and \"word\"");
  FieldCodec<std::string>::Load(j.value("key", nlohmann::json()), v.key, ctx);
  FieldCodec<std::string>::Load(j.value("word", nlohmann::json()), v.word, ctx);
}

nlohmann::json engine::FieldCodec<Word>::Dump(const Word& v, DumpContext&) {
  return {{"key", v.key}, {"word", v.word}};
}
