/*
 * Reads and writes a key and text pair as a JSON object, handing each string to the string codec;
 * a member that is absent reaches that codec as a JSON null.
 */
#include "content/tekst.h"

#include <utility>

Tekst::Tekst(std::string key_, std::string text_) : key(std::move(key_)), text(std::move(text_)) {}

void engine::FieldCodec<Tekst>::Load(const nlohmann::json& j, Tekst& v, LoadContext& ctx) {
  if (!j.is_object()) codec_detail::WrongType(j, "an object with \"key\" and \"text\"");
  FieldCodec<std::string>::Load(j.value("key", nlohmann::json()), v.key, ctx);
  FieldCodec<std::string>::Load(j.value("text", nlohmann::json()), v.text, ctx);
}

nlohmann::json engine::FieldCodec<Tekst>::Dump(const Tekst& v, DumpContext&) {
  return {{"key", v.key}, {"text", v.text}};
}
