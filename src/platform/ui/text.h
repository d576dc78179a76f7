// A text in its rectangle: a TrueType font (the default font without one), a size in
// canvas units per em, a colour, alignment, wrapping and rich-text markup (<color>,
// <size>, <b>, <i>). The layout is kept until the text, its settings or its rectangle
// change.
#pragma once

#include <string>

#include "platform/core/asset_ref.h"
#include "platform/core/ref.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_anchor.h"
#include "platform/ui/text_generator.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1 };

class Text : public Graphic {
  ENGINE_COMPONENT(Text)

 public:
  Ref<Font> font;
  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  void Populate(UiMesh& mesh, const Rect& rect, const Color& tint, float pixelsPerUnit) override;
  float preferredWidth() const override;
  float preferredHeight() const override;

  // The layout for a rectangle of this size at this resolution.
  const TextLayout& Layout(const Vector2& size, float pixelsPerUnit);
  TextGenerationSettings Settings(const Vector2& size, float pixelsPerUnit) const;

  // The bold face of the default font, for <b> and bold texts without a font of their own.
  static Font* DefaultBold();

 private:
  struct Key {
    std::string text;
    int fontSize = 0;
    FontStyle style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool rich = true;
    float lineSpacing = 1;
    HorizontalWrapMode h = HorizontalWrapMode::Wrap;
    VerticalWrapMode v = VerticalWrapMode::Truncate;
    Vector2 size{0, 0};
    float pixelsPerUnit = 0;
    const Font* font = nullptr;
    int atlasHeight = 0;
    Color color;
    bool operator==(const Key&) const = default;
  };
  Key cachedKey_;
  TextLayout cached_;
  bool haveCache_ = false;
};

}  // namespace engine
