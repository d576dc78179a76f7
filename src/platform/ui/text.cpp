/*
 * Turns a text component's fields into coloured glyph quads for the interface mesh. Settings
 * gathers the fields for the generator, Layout runs it and keeps the last result under a key of
 * its inputs, and Populate shifts that result into the element's rectangle. The preferred sizes
 * call the generator directly and leave the kept layout alone.
 */
#include "platform/ui/text.h"

#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER(Text, Graphic) {
  ENGINE_FIELD(font);
  ENGINE_FIELD(text);
  ENGINE_FIELD(fontSize);
  ENGINE_FIELD(fontStyle);
  ENGINE_FIELD(alignment);
  ENGINE_FIELD(supportRichText);
  ENGINE_FIELD(lineSpacing);
  ENGINE_FIELD(horizontalOverflow);
  ENGINE_FIELD(verticalOverflow);
}

// When the bold face fails to load, the default font is cached in its place, so the load is not
// tried again while that reference holds.
Font* Text::DefaultBold() {
  static Ref<Font> cached;
  if (Font* f = cached.get()) return f;
  ResourceResult<Font> r = Resources::TryLoad<Font>("fonts/DejaVuSans-Bold");
  cached = r ? r.asset : Font::Default();
  return cached.get();
}

TextGenerationSettings Text::Settings(const Vector2& size, float pixelsPerUnit) const {
  TextGenerationSettings s;
  Font* regular = font ? font.get() : Font::Default();
  // A font set on the text is its own bold face, so neither the bold style nor bold markup changes
  // its glyphs.
  Font* bold = font ? font.get() : DefaultBold();
  s.font = fontStyle == FontStyle::Bold ? bold : regular;
  s.boldFont = bold;
  s.fontSize = fontSize;
  s.color = color;
  s.alignment = alignment;
  s.richText = supportRichText;
  s.lineSpacing = lineSpacing;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.size = size;
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

const TextLayout& Text::Layout(const Vector2& size, float pixelsPerUnit) {
  const TextGenerationSettings s = Settings(size, pixelsPerUnit);
  Key key{text,
          fontSize,
          fontStyle,
          alignment,
          supportRichText,
          lineSpacing,
          horizontalOverflow,
          verticalOverflow,
          size,
          pixelsPerUnit,
          s.font,
          s.font ? s.font->atlas()->height() : 0,
          color};
  // One layout is kept: asking for two sizes in turn lays the text out each time, and a reference
  // returned earlier then shows the newer layout.
  if (!haveCache_ || !(key == cachedKey_)) {
    cached_ = TextGenerator::Generate(text, s);
    // Drawing glyphs for this text may have grown the atlas under earlier ones: the
    // key keeps the atlas's size after the layout.
    key.atlasHeight = s.font ? s.font->atlas()->height() : 0;
    cachedKey_ = key;
    haveCache_ = true;
  }
  return cached_;
}

void Text::Populate(UiMesh& mesh, const Rect& rect, const Color& tint, float pixelsPerUnit) {
  const TextLayout& layout = Layout(rect.size(), pixelsPerUnit);
  // Each glyph has its colour from the layout (the text's, or its markup's).
  for (const TextGlyphQuad& q : layout.quads) {
    const Color g = Multiply(q.color, tint);
    mesh.AddQuad(q.font->atlas(), rect.x + q.rect.xMin(), rect.y + q.rect.yMin(),
                 rect.x + q.rect.xMax(), rect.y + q.rect.yMax(), q.uv, g);
  }
}

float Text::preferredWidth() const {
  const RectTransform* rt = rectTransform();
  const Vector2 size = rt ? rt->rect().size() : Vector2(0, 0);
  return TextGenerator::PreferredWidth(text, Settings(size, 1));
}

// Wrapping uses the rectangle's present width, so that must be up to date. Without a rectangle the
// width is 0, and wrapped text gets about one letter per line.
float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  const Vector2 size = rt ? rt->rect().size() : Vector2(0, 0);
  return TextGenerator::PreferredHeight(text, Settings(size, 1));
}

}  // namespace engine
