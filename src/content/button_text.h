// A fixed label of the interface that changes with the language: the text element in the
// scene, its text in this language and the font size that text fits at.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

class ButtonText {
 public:
  ButtonText() = default;
  // Takes over all three fields; the copy refers to the same text element.
  ButtonText(const ButtonText& other) = default;
  ButtonText& operator=(const ButtonText& other) = default;

  engine::Ref<engine::Text> text;
  std::string localizedText;
  std::int32_t fontSize = 0;
};

// In scene files: {"text": "/GUIs/Options/About/Text", "localizedText": "About",
// "fontSize": 34}, the text element named by its node's path.
template <>
struct engine::FieldCodec<ButtonText> {
  static void Load(const nlohmann::json& j, ButtonText& v, LoadContext& ctx);
  static nlohmann::json Dump(const ButtonText& v, DumpContext& ctx);
  static void Remap(ButtonText& v, const RemapTable& map);
};
