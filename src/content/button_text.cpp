/*
 * Converts a label to and from a JSON object, leaving the reference to its own codec; remapping
 * touches only that reference, since the other fields are plain values.
 */
#include "content/button_text.h"

void engine::FieldCodec<ButtonText>::Load(const nlohmann::json& j, ButtonText& v,
                                          LoadContext& ctx) {
  if (!j.is_object())
    codec_detail::WrongType(j, "an object with \"text\", \"localizedText\" and \"fontSize\"");
  // A missing key reaches the field's codec as a JSON null. The object check above must come
  // first, because value() throws on other types.
  FieldCodec<Ref<Text>>::Load(j.value("text", nlohmann::json()), v.text, ctx);
  FieldCodec<std::string>::Load(j.value("localizedText", nlohmann::json()), v.localizedText, ctx);
  FieldCodec<std::int32_t>::Load(j.value("fontSize", nlohmann::json()), v.fontSize, ctx);
}

nlohmann::json engine::FieldCodec<ButtonText>::Dump(const ButtonText& v, DumpContext& ctx) {
  return {{"text", FieldCodec<Ref<Text>>::Dump(v.text, ctx)},
          {"localizedText", v.localizedText},
          {"fontSize", v.fontSize}};
}

void engine::FieldCodec<ButtonText>::Remap(ButtonText& v, const RemapTable& map) {
  FieldCodec<Ref<Text>>::Remap(v.text, map);
}
