/*
 * Checks the path from letters to placed glyphs: the default font's coverage, the layout of lines,
 * and the atlas that holds the glyph images. Layout tests share a fixture with a font and a
 * settings object, which each test adjusts before generating text. Expected sizes are computed
 * from the font's own metrics instead of fixed numbers, so they do not depend on one particular
 * font file. The last tests cover the growth of the atlas and the refusal of data that is no font.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/font.h"
#include "platform/ui/text_generator.h"
#include "platform/ui/utf8.h"
#include "support/test_world.h"

using engine::Font;
using engine::TextAnchor;
using engine::TextGenerationSettings;
using engine::TextGenerator;
using engine::TextLayout;

namespace {

struct Alphabet {
  const char* language;
  const char* letters;
};

class Letters : public ::testing::TestWithParam<Alphabet> {};

// A glyph the font lacks would show as an empty box on a letter cube or a word panel.
TEST_P(Letters, EveryLetterOfTheLanguageIsInTheDefaultFont) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  // Decoded first, because the letters take several bytes each in UTF-8 and the font is asked by
  // code point.
  for (char32_t c : engine::Utf8::Decode(GetParam().letters)) {
    EXPECT_TRUE(font->HasCharacter(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    const Font::Glyph& g = font->GetGlyph(c, 32);
    EXPECT_TRUE(g.present);
    // Presence alone is not enough: the glyph must also have a box with some width, or nothing
    // would be drawn.
    EXPECT_GT(g.box.width, 0) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_FALSE(font->HasCharacter(U'\u4E2D'));  // but not everything (no Chinese)
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Letters,
    ::testing::Values(Alphabet{"Polish",
                               "AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻaąbcćdeęfghijklłmnńoóprsśtuwyzźż"},
                      Alphabet{"German", "ÄÖÜẞäöüß"},
                      Alphabet{"French", "ÀÂÆÇÈÉÊËÎÏÔŒÙÛÜŸàâæçèéêëîïôœùûüÿ"},
                      Alphabet{"Spanish", "ÁÉÍÑÓÚÜáéíñóúü¿¡"}),
    [](const auto& info) { return std::string(info.param.language); });

// The starting settings, size 20 in a 1000 x 500 box, leave room for the short texts here without
// wrapping. A test narrows the box when it wants wrapping or clipping.
struct Texts : ::testing::Test {
  Font* font = Font::Default();
  TextGenerationSettings s;
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running with a null font.
    ASSERT_NE(font, nullptr);
    s.font = font;
    s.fontSize = 20;
    s.size = {1000, 500};
  }
  // The expected width of one line, in pixels at size px: the advances plus the kerning between
  // neighbours, so "abc" has three advances and two kernings. Nothing is kerned after the last
  // letter.
  float Advances(std::u32string text, int px) {
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      w += font->GetGlyph(text[i], px).advance;
      if (i + 1 < text.size()) w += font->Kerning(text[i], text[i + 1], px);
    }
    return w;
  }
};

TEST_F(Texts, ALineIsAsWideAsItsAdvancesWithKerning) {
  const TextLayout l = TextGenerator::Generate("Zażółć gęślą", s);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_NEAR(l.width, Advances(U"Zażółć gęślą", 20), 1e-3f);
  EXPECT_NEAR(l.lines[0].height, font->LineHeight(20), 1e-3f);
  // Twice the screen resolution draws glyphs twice as big but lays out the same.
  s.pixelsPerUnit = 2;
  // If the scale leaked into the layout the width would double, far beyond the half unit allowed.
  EXPECT_NEAR(TextGenerator::Generate("Zażółć gęślą", s).width, l.width, 0.5f);
}

TEST_F(Texts, WrapsAtTheLastSpaceThatFitsAndBreaksLongWords) {
  // Room for "kot pies" and one unit more, too little for the third word.
  s.size = {Advances(U"kot pies", 20) + 1, 500};
  TextLayout l = TextGenerator::Generate("kot pies mysz", s);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].characterCount, 8);  // "kot pies", the space dropped
  // Characters are counted in the source text: "kot pies" is 0 to 7, the dropped space is 8, and
  // "mysz" starts at 9.
  EXPECT_EQ(l.lines[1].firstCharacter, 9);
  // A word wider than the line is cut where it has to be.
  s.size = {Advances(U"abc", 20) + 0.5f, 500};
  l = TextGenerator::Generate("abcdefgh", s);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(l.lines[0].characterCount, 3);
  // Overflow keeps one line per paragraph.
  s.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  // The box is still only about three letters wide, yet the long word stays whole; the line feed
  // alone makes the second line.
  EXPECT_EQ(TextGenerator::Generate("abcdefgh\nij", s).lines.size(), 2u);
}

struct AlignCase {
  const char* name;
  TextAnchor anchor;
  float x;  // where the line starts, in widths of the free space
  float y;  // where the block starts, in heights of the free space, from the top
};

// Texts is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class Alignment : public Texts, public ::testing::WithParamInterface<AlignCase> {};

// Compares the free space before and above the text with the expected share of it. For
// MiddleCenter the line must start at (300 - width) / 2 and lie (200 - height) / 2 below the top.
TEST_P(Alignment, PlacesTheBlockInItsRectangle) {
  s.alignment = GetParam().anchor;
  s.size = {300, 200};
  const TextLayout l = TextGenerator::Generate("Ala", s);
  ASSERT_EQ(l.lines.size(), 1u);
  const float freeX = 300 - l.width, freeY = 200 - l.height;
  float left = 1e9f;
  for (const auto& q : l.quads) left = std::min(left, q.rect.xMin());
  // A quad begins at the glyph's box, not at the pen position; taking off the side bearing of "A",
  // the first letter, gives where the line starts.
  const float firstBearing = font->GetGlyph(U'A', 20).box.x;
  EXPECT_NEAR(left - firstBearing, freeX * GetParam().x, 0.01f);
  // Heights grow upwards from the bottom of the box, so baseline plus ascent is the line's top
  // edge, and 200 minus that is the gap above it.
  const float top = 200 - (l.lines[0].baseline + font->Ascent(20));
  EXPECT_NEAR(top, freeY * GetParam().y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, Alignment,
                         ::testing::Values(AlignCase{"UpperLeft", TextAnchor::UpperLeft, 0, 0},
                                           AlignCase{"MiddleCenter", TextAnchor::MiddleCenter, 0.5f,
                                                     0.5f},
                                           AlignCase{"LowerRight", TextAnchor::LowerRight, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Texts, RichTextSizesAndColoursReachTheGlyphs) {
  const TextLayout plain = TextGenerator::Generate("A\nB", s);
  const TextLayout big = TextGenerator::Generate("A\n<size=40>B</size>", s);
  ASSERT_EQ(big.lines.size(), 2u);
  EXPECT_NEAR(big.lines[1].height, font->LineHeight(40), 1e-3f);
  EXPECT_GT(big.height, plain.height);
  // The line feed makes no quad, so index 1 is "B" in both layouts. Double the font size gives
  // about double the height; 1.8 leaves a margin.
  EXPECT_GT(big.quads[1].rect.height, plain.quads[1].rect.height * 1.8f);
  const TextLayout red = TextGenerator::Generate("a<color=#f00>b</color>", s);
  ASSERT_EQ(red.quads.size(), 2u);
  EXPECT_EQ(red.quads[0].color, engine::Color::White());
  EXPECT_EQ(red.quads[1].color, engine::Color(1, 0, 0, 1));
  // Without rich text the markup is text like any other.
  s.richText = false;
  // Eight quads for the eight characters of the string, three for the opening tag, one for x and
  // four for the closing tag.
  EXPECT_EQ(TextGenerator::Generate("<b>x</b>", s).quads.size(), 8u);
}

TEST_F(Texts, LinesThatDoNotFitAreLeftOutUnlessAllowedToOverflow) {
  // Two and a half lines of room: the third line would fit only by half, so it is dropped whole.
  s.size = {1000, font->LineHeight(20) * 2.5f};
  EXPECT_EQ(TextGenerator::Generate("1\n2\n3\n4", s).lines.size(), 2u);
  s.verticalOverflow = engine::VerticalWrapMode::Overflow;
  EXPECT_EQ(TextGenerator::Generate("1\n2\n3\n4", s).lines.size(), 4u);
  // The preferred height counts every line.
  EXPECT_NEAR(TextGenerator::PreferredHeight("1\n2\n3\n4", s), font->LineHeight(20) * 4, 1e-3f);
}

TEST(FontAtlas, GrowsWithoutMovingTheGlyphsAlreadyInIt) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  // Copied, so that the old position can be compared after the atlas has grown.
  const Font::Glyph first = font->GetGlyph(U'Ł', 90);
  const int height = font->atlas()->height();
  // Large glyphs until the atlas must grow.
  for (char32_t c = U'A'; c <= U'Z' && font->atlas()->height() == height; ++c)
    for (int px = 150; px < 260 && font->atlas()->height() == height; px += 10)
      font->GetGlyph(c, px);
  // Without growth the checks below would prove nothing, so the test stops here.
  ASSERT_GT(font->atlas()->height(), height);
  const Font::Glyph again = font->GetGlyph(U'Ł', 90);
  EXPECT_EQ(again.atlasX, first.atlasX);
  EXPECT_EQ(again.atlasY, first.atlasY);
  // Its coverage is still there.
  int covered = 0;
  // Counts the well covered pixels in the glyph's old place, reading the atlas anew since it has
  // grown. A place that was cleared or not carried over would give none.
  for (int y = 0; y < static_cast<int>(first.box.height); ++y)
    for (int x = 0; x < static_cast<int>(first.box.width); ++x)
      covered += font->atlas()->GetPixel(first.atlasX + x, first.atlasY + y)[3] > 128;
  EXPECT_GT(covered, 20);
}

TEST(Fonts, AFileThatIsNoFontIsRefused) {
  std::string error;
  EXPECT_EQ(Font::FromBytes("broken", {1, 2, 3, 4}, error), nullptr);
  // The message must contain the name passed in, so that a reader can tell which font was refused.
  EXPECT_NE(error.find("broken"), std::string::npos);
  EXPECT_EQ(Font::FromFile("/no/such/font.ttf", error), nullptr);
}

}  // namespace
