// Lays text out in a rectangle: rich-text runs, line breaks, wrapping at spaces, kerning,
// line spacing and alignment. Sizes are canvas units; glyphs are drawn at
// size x pixelsPerUnit pixels so they stay sharp on the screen they are shown on.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/font.h"
#include "platform/ui/rect.h"
#include "platform/ui/text_anchor.h"

namespace engine {

struct TextGenerationSettings {
  Font* font = nullptr;      // null: the default font
  Font* boldFont = nullptr;  // for <b>; null: the regular font
  int fontSize = 14;
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  Vector2 size{100, 100};   // the rectangle
  float pixelsPerUnit = 1;  // screen pixels per canvas unit
};

struct TextGlyphQuad {
  Rect rect;   // in the rectangle, from its lower-left corner, y up
  Vector4 uv;  // in the font's atlas
  Color color;
  Font* font = nullptr;
};

struct TextLine {
  int firstCharacter = 0;  // index into the text's characters (markup removed)
  int characterCount = 0;
  float width = 0;     // without trailing spaces
  float height = 0;    // line height times the line spacing
  float baseline = 0;  // from the rectangle's bottom
};

struct TextLayout {
  std::vector<TextGlyphQuad> quads;
  std::vector<TextLine> lines;
  float width = 0;   // the widest line
  float height = 0;  // all lines, as laid out (before truncation)
};

class TextGenerator {
 public:
  static TextLayout Generate(std::string_view text, const TextGenerationSettings& settings);
  // The width the text needs on one line per paragraph, and the height it needs when it
  // wraps at the settings' width.
  static float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
  static float PreferredHeight(std::string_view text, const TextGenerationSettings& settings);
};

}  // namespace engine
