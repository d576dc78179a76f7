/*
 * Lays out text in passes: Characters turns the markup runs into single characters with a font,
 * pixel size and advance, BreakLines cuts them into index ranges, and Generate measures those
 * lines, aligns them and makes a quad for each glyph that has a box. Fonts are asked in pixels and
 * the answers divided by pixelsPerUnit, so the layout is in canvas units. Both preferred sizes
 * come from a full layout with changed overflow settings.
 */
#include "platform/ui/text_generator.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rich_text.h"
#include "platform/ui/utf8.h"

namespace engine {

namespace {

struct Character {
  char32_t code = 0;
  Color color;
  float size = 14;  // canvas units per em
  Font* font = nullptr;
  int pixelSize = 14;
  float advance = 0;  // canvas units, with the kerning to the next character of the run
};

// Works in two steps, because kerning needs the next character, which may belong to another run:
// first the list is built, then the advances are filled in. Line breaks stay in the list with
// advance 0 for BreakLines to find.
std::vector<Character> Characters(std::string_view text, const TextGenerationSettings& s,
                                  Font* regular) {
  std::vector<Character> out;
  auto add = [&](std::string_view part, const Color& color, int size, bool bold) {
    Font* font = bold && s.boldFont ? s.boldFont : regular;
    const float units = static_cast<float>(size > 0 ? size : s.fontSize);
    // Glyphs have whole pixel sizes of at least 1: 14 units at 1.5 pixels per unit give 21 pixels,
    // and at 1.1 the 15.4 is rounded to 15.
    const int px = std::max(1, static_cast<int>(std::lround(units * s.pixelsPerUnit)));
    for (char32_t c : Utf8::Decode(part)) {
      // Dropped so that a carriage return and line feed pair counts as one break.
      if (c == '\r') continue;
      Character ch;
      ch.code = c;
      ch.color = color;
      ch.size = units;
      ch.font = font;
      ch.pixelSize = px;
      out.push_back(ch);
    }
  };
  if (s.richText) {
    for (const RichTextRun& run : RichText::Parse(text, s.color))
      add(run.text, run.color, run.size, run.bold);
  } else {
    add(text, s.color, 0, false);
  }
  // The lower bound keeps a zero scale from dividing by zero.
  const float toUnits = 1.0f / std::max(s.pixelsPerUnit, 1e-6f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    Character& c = out[i];
    if (c.code == '\n') continue;
    c.advance = c.font->GetGlyph(c.code, c.pixelSize).advance * toUnits;
    // Kerning applies only within one font and pixel size. A change of colour alone does not
    // interrupt it.
    if (i + 1 < out.size() && out[i + 1].font == c.font && out[i + 1].pixelSize == c.pixelSize)
      c.advance += c.font->Kerning(c.code, out[i + 1].code, c.pixelSize) * toUnits;
  }
  return out;
}

// Splits the characters into lines: [first, end) ranges, the break character not included.
std::vector<std::pair<int, int>> BreakLines(const std::vector<Character>& chars, bool wrap,
                                            float width) {
  std::vector<std::pair<int, int>> lines;
  int start = 0;
  float x = 0;
  int lastSpace = -1;
  const int n = static_cast<int>(chars.size());
  for (int i = 0; i < n; ++i) {
    const Character& c = chars[static_cast<std::size_t>(i)];
    if (c.code == '\n') {
      lines.emplace_back(start, i);
      start = i + 1;
      x = 0;
      lastSpace = -1;
      continue;
    }
    // A space never starts a wrap, so spaces may hang over the edge, and a line's first character
    // is never tested, so one wider than the rectangle still gets a line. With width 50 and
    // advances of 10, "abc def" reaches 50 after "d"; "e" would make 60, so the line ends at the
    // space and the next starts at "d".
    if (wrap && c.code != ' ' && i > start && x + c.advance > width + 1e-3f) {
      if (lastSpace >= start) {
        lines.emplace_back(start, lastSpace);
        start = lastSpace + 1;
      } else {
        lines.emplace_back(start, i);
        start = i;
      }
      lastSpace = -1;
      x = 0;
      // The characters carried over to the new line count towards its width: in that example "d"
      // gives 10 before "e" is added.
      for (int k = start; k < i; ++k) {
        x += chars[static_cast<std::size_t>(k)].advance;
        if (chars[static_cast<std::size_t>(k)].code == ' ') lastSpace = k;
      }
    }
    if (c.code == ' ') lastSpace = i;
    x += c.advance;
  }
  // The last line has no break after it. Empty text gives one empty line here, and text ending in
  // a break gets an empty line after it.
  lines.emplace_back(start, n);
  return lines;
}

}  // namespace

TextLayout TextGenerator::Generate(std::string_view text, const TextGenerationSettings& s) {
  TextLayout layout;
  Font* regular = s.font ? s.font : Font::Default();
  if (!regular) return layout;
  const std::vector<Character> chars = Characters(text, s, regular);
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  const auto ranges = BreakLines(chars, wrap, s.size.x);
  const float toUnits = 1.0f / std::max(s.pixelsPerUnit, 1e-6f);
  const int basePx = std::max(1, static_cast<int>(std::lround(s.fontSize * s.pixelsPerUnit)));

  // Line metrics: the tallest character of each line decides its height.
  float top = 0;  // distance from the first line's top, downwards
  for (const auto& [first, end] : ranges) {
    TextLine line;
    line.firstCharacter = first;
    line.characterCount = end - first;
    float ascent = regular->Ascent(basePx) * toUnits;
    float height = regular->LineHeight(basePx) * toUnits;
    bool any = false;
    float width = 0, visibleWidth = 0;
    for (int i = first; i < end; ++i) {
      const Character& c = chars[static_cast<std::size_t>(i)];
      const float a = c.font->Ascent(c.pixelSize) * toUnits;
      const float h = c.font->LineHeight(c.pixelSize) * toUnits;
      // The first character replaces the base font's metrics, so a line of only small markup can
      // be lower than the base size. An empty line keeps the base metrics and so still takes up
      // height.
      ascent = any ? std::max(ascent, a) : a;
      height = any ? std::max(height, h) : h;
      any = true;
      width += c.advance;
      // Trailing spaces are left out of the width, so they do not push centred or right-aligned
      // text aside.
      if (c.code != ' ') visibleWidth = width;
    }
    line.width = visibleWidth;
    line.height = height * s.lineSpacing;
    // Line spacing scales the height but not the ascent, so extra space goes below a line and the
    // first baseline does not move.
    line.baseline = top + ascent;  // for now: from the first line's top, downwards
    top += line.height;
    layout.width = std::max(layout.width, line.width);
    layout.lines.push_back(line);
  }
  layout.height = top;

  // Vertical placement in the rectangle, then from the rectangle's bottom, y up.
  const int row = static_cast<int>(s.alignment) / 3;
  const int column = static_cast<int>(s.alignment) % 3;
  const float slack = s.size.y - layout.height;
  // A 40 unit layout in a rectangle 100 high leaves 60, so the middle row starts 30 down and the
  // lower row 60 down.
  const float offset = row == 0 ? 0.0f : row == 1 ? slack * 0.5f : slack;
  std::vector<TextLine> kept;
  float used = 0;
  for (TextLine& line : layout.lines) {
    used += line.height;
    // Three lines of 20 in a height of 50 add up to 20, 40 and 60, so two are kept. The small
    // tolerance keeps rounding from dropping a line that just fits.
    if (s.verticalOverflow == VerticalWrapMode::Truncate && !kept.empty() &&
        used > s.size.y + 1e-3f)
      break;
    // Turns a distance down from the top into a height above the bottom: 12 down in a rectangle
    // 100 high, with no offset, becomes 88.
    line.baseline = s.size.y - offset - line.baseline;
    kept.push_back(line);
  }
  layout.lines = kept;

  for (const TextLine& line : layout.lines) {
    const float free = s.size.x - line.width;
    float pen = column == 0 ? 0.0f : column == 1 ? free * 0.5f : free;
    for (int i = line.firstCharacter; i < line.firstCharacter + line.characterCount; ++i) {
      const Character& c = chars[static_cast<std::size_t>(i)];
      const Font::Glyph& g = c.font->GetGlyph(c.code, c.pixelSize);
      // Glyphs with an empty box add no quad, but the pen still moves on by their advance.
      if (g.box.width > 0 && g.box.height > 0) {
        TextGlyphQuad q;
        q.rect = Rect(pen + g.box.x * toUnits, line.baseline + g.box.y * toUnits,
                      g.box.width * toUnits, g.box.height * toUnits);
        q.uv = c.font->AtlasUv(g);
        q.color = c.color;
        q.font = c.font;
        layout.quads.push_back(q);
      }
      pen += c.advance;
    }
  }
  return layout;
}

float TextGenerator::PreferredWidth(std::string_view text, const TextGenerationSettings& s) {
  TextGenerationSettings one = s;
  // Without wrapping, lines end only at the text's own breaks, so the widest one is the width
  // needed.
  one.horizontalOverflow = HorizontalWrapMode::Overflow;
  one.verticalOverflow = VerticalWrapMode::Overflow;
  return Generate(text, one).width;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextGenerationSettings& s) {
  TextGenerationSettings all = s;
  all.verticalOverflow = VerticalWrapMode::Overflow;
  return Generate(text, all).height;
}

}  // namespace engine
