/*
 * Checks two functions that work on names held as byte strings: a comparison that ignores letter
 * case across several alphabets, and a test for names that can stand as a single file name. Both
 * run one test body over a table of rows, whose name field becomes the last part of the test's
 * name. Letters outside ASCII are spelled as UTF-8 bytes, so the rows do not depend on the
 * encoding the compiler assumes.
 */
#include "platform/assets/asset_name.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::AssetName;

struct FoldCase {
  const char* name;
  std::string a;
  std::string b;
  bool same;
};

class AssetNameFoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(AssetNameFoldTest, NamesMatchIgnoringLetterCaseOnly) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(AssetName::Equal(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// No fixed byte offset would pass these rows. C5 81 folds to C5 82, a step of 1, while C3 93 folds
// to C3 B3, a step of 32, and in Cyrillic D0 81 becomes D1 91, where the lead byte changes too.
// The multiplication sign C3 97 and the division sign C3 B7 also lie 32 apart, among letters that
// pair up that way, yet must stay different.
INSTANTIATE_TEST_SUITE_P(
    Letters, AssetNameFoldTest,
    ::testing::Values(FoldCase{"Ascii", "Kot-Maly", "kot-maly", true},
                      FoldCase{"PolishOgonek", "\xC4\x84", "\xC4\x85", true},  // Ą ą
                      FoldCase{"PolishStroke", "\xC5\x81\xC3\x93\xC5\x9A",
                               "\xC5\x82\xC3\xB3\xC5\x9B", true},  // ŁÓŚ
                      FoldCase{"PolishZDot", "\xC5\xBB\xC5\xB9", "\xC5\xBC\xC5\xBA", true},  // ŻŹ
                      FoldCase{"GermanUmlaut", "\xC3\x9C", "\xC3\xBC", true},              // Ü ü
                      FoldCase{"Cyrillic", "\xD0\x96\xD0\x81", "\xD0\xB6\xD1\x91", true},  // ЖЁ
                      FoldCase{"Greek", "\xCE\xA9", "\xCF\x89", true},                     // Ω ω
                      FoldCase{"DifferentLetters", "\xC4\x84", "a", false},  // Ą is not a
                      FoldCase{"SharpSIsItsOwnLetter", "\xC3\x9F", "ss", false},
                      FoldCase{"MultiplicationSignHasNoCase", "\xC3\x97", "\xC3\xB7", false},
                      // Broken UTF-8 still compares byte for byte instead of crashing.
                      FoldCase{"BrokenBytes", "A\xC4", "a\xC4", true},
                      FoldCase{"OverlongSlashIsNotASlash", "\xC0\xAF", "/", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlainCase {
  const char* name;
  // Holds its own length, which the Nul row needs: a char pointer would end at the zero byte and
  // turn the three bytes into the plain name "a".
  std::string value;
  bool plain;
};

class AssetNamePlainTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(AssetNamePlainTest, OnlySingleFileNamesArePlain) {
  EXPECT_EQ(AssetName::IsPlain(GetParam().value), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Names, AssetNamePlainTest,
                         ::testing::Values(PlainCase{"Bundle", "lektor-pl", true},
                                           PlainCase{"Manifest", "obrazki.manifest", true},
                                           PlainCase{"LongestAllowed", std::string(255, 'a'), true},
                                           PlainCase{"Empty", "", false},
                                           PlainCase{"Dot", ".", false},
                                           PlainCase{"DotDot", "..", false},
                                           PlainCase{"Slash", "a/b", false},
                                           PlainCase{"Backslash", "a\\b", false},
                                           PlainCase{"Nul", std::string("a\0b", 3), false},
                                           PlainCase{"Newline", "a\nb", false},
                                           PlainCase{"TooLong", std::string(256, 'a'), false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
