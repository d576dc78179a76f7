/*
 * Checks how marked-up text is cut into styled runs and how UTF-8 bytes turn into code points and
 * back. The markup cases go through one parameterised test that compares the parser's runs, field
 * by field, with runs built by a small helper. They also fix what happens to bad markup: it stays
 * in the text as written. The UTF-8 cases do the same for bad bytes, which turn into replacement
 * characters instead of stopping the decoding.
 */
#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

#include "platform/ui/utf8.h"

using engine::Color;
using engine::RichText;
using engine::RichTextRun;

namespace {

const Color kWhite = Color::White();
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 1, 0, 1};

// Builds an expected run. The defaults describe text outside any tag: the white base colour given
// to Parse, size 0 for "no size tag", and not bold.
RichTextRun Run(std::string text, Color color = kWhite, int size = 0, bool bold = false) {
  RichTextRun r;
  r.text = std::move(text);
  r.color = color;
  r.size = size;
  r.bold = bold;
  return r;
}

struct ParseCase {
  const char* name;
  const char* text;
  std::vector<RichTextRun> runs;
};

class Markup : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Markup, SplitsIntoStyledRuns) {
  const auto runs = RichText::Parse(GetParam().text, kWhite);
  // Fatal on a mismatch, because the loop below indexes both lists by the same i.
  ASSERT_EQ(runs.size(), GetParam().runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i) + ": " + runs[i].text);
    EXPECT_EQ(runs[i].text, GetParam().runs[i].text);
    EXPECT_NEAR(runs[i].color.r, GetParam().runs[i].color.r, 1e-6f);
    EXPECT_NEAR(runs[i].color.g, GetParam().runs[i].color.g, 1e-6f);
    EXPECT_NEAR(runs[i].color.b, GetParam().runs[i].color.b, 1e-6f);
    EXPECT_NEAR(runs[i].color.a, GetParam().runs[i].color.a, 1e-6f);
    EXPECT_EQ(runs[i].size, GetParam().runs[i].size);
    EXPECT_EQ(runs[i].bold, GetParam().runs[i].bold);
  }
}

// Tags nest, and a closing tag brings back the style around it: in Nested, "b" is red at size 20
// and "c" is red at size 0 again. A tag left open lasts to the end of the text. Unknown, unmatched
// or malformed tags split nothing, so such a text comes back as one run. In a short colour each
// digit stands for a doubled one, #f00 being #ff0000.
INSTANTIATE_TEST_SUITE_P(
    Tags, Markup,
    ::testing::Values(
        ParseCase{"Plain", "Ala ma kota", {Run("Ala ma kota")}},
        ParseCase{"ShortColour", "<color=#f00>Ala</color> ma", {Run("Ala", kRed), Run(" ma")}},
        ParseCase{"LongColour", "a<color=#00ff00>b</color>", {Run("a"), Run("b", kGreen)}},
        ParseCase{
            "ColourWithAlpha", "<color=#ff000080>x</color>", {Run("x", {1, 0, 0, 128 / 255.0f})}},
        ParseCase{"NamedColour", "<color=yellow>x</color>", {Run("x", kYellow)}},
        // The console's record: a green time stamp and a yellow level.
        ParseCase{"Console",
                  "<color=#0f0>[12:00:01]</color> <color=#ff0>Error</color>",
                  {Run("[12:00:01]", kGreen), Run(" "), Run("Error", kYellow)}},
        ParseCase{"Size",
                  "\n<size=30>VER. 1.0</size>\n",
                  {Run("\n"), Run("VER. 1.0", kWhite, 30), Run("\n")}},
        ParseCase{"Nested",
                  "<color=#f00>a<size=20>b</size>c</color>",
                  {Run("a", kRed), Run("b", kRed, 20), Run("c", kRed)}},
        ParseCase{"Bold", "<b>Tak</b>", {Run("Tak", kWhite, 0, true)}},
        ParseCase{"LeftOpen", "<size=12>do konca", {Run("do konca", kWhite, 12)}},
        ParseCase{"UnknownTagStays", "<foo>x</foo>", {Run("<foo>x</foo>")}},
        ParseCase{"UnmatchedCloseStays", "x</color>y", {Run("x</color>y")}},
        ParseCase{"BadColourStays", "<color=#12>x", {Run("<color=#12>x")}},
        ParseCase{"BadSizeStays", "<size=big>x", {Run("<size=big>x")}},
        ParseCase{"LessThanSign", "2 < 3", {Run("2 < 3")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Stripping removes recognised tags but keeps other brackets and the space between the tagged
// parts.
TEST(RichTextStrip, LeavesOnlyTheText) {
  EXPECT_EQ(RichText::StripTags("<color=#0f0>[12:00]</color> <size=30>ok</size>"), "[12:00] ok");
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string codePoints;
};

class Utf8Text : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Text, DecodesAndBadBytesBecomeReplacementCharacters) {
  EXPECT_EQ(engine::Utf8::Decode(GetParam().bytes), GetParam().codePoints);
}

// CutOff ends after the first byte of a two-byte letter and gives one replacement. Overlong gives
// two, one for each byte. The literal in StrayContinuation is split because "b" is a hex digit and
// would otherwise be read as part of the \x80 escape.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Text,
                         ::testing::Values(Utf8Case{"Polish", "Żółć", U"Żółć"},
                                           Utf8Case{"FourBytes", "\xF0\x9F\x90\xB1", U"\U0001F431"},
                                           Utf8Case{"StrayContinuation",
                                                    "a\x80"
                                                    "b",
                                                    U"a\uFFFDb"},
                                           Utf8Case{"CutOff", "a\xC5", U"a\uFFFD"},
                                           Utf8Case{"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The round trip holds for valid text such as this; bad bytes become U+FFFD and could not be
// restored.
TEST(Utf8Text, EncodesBack) {
  const std::string s = "Jaźń Straße où año";
  EXPECT_EQ(engine::Utf8::Encode(engine::Utf8::Decode(s)), s);
}

}  // namespace
