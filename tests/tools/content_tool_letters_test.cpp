// The letter art: every letter of an alphabet at one scale on one baseline (so Ą is not a
// smaller A), within its box, and the same pictures from the same style every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "content_data.h"
#include "distance_field.h"
#include "glyph_rasterizer.h"
#include "letter_art_maker.h"
#include "utf8.h"

namespace fs = std::filesystem;
using contentgen::DistanceField;
using contentgen::GlyphRasterizer;
using contentgen::LetterArtMaker;

namespace {

const fs::path kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kBox = 128;

// The rows and columns a letter's shape covers.
struct Extent {
  int top = kBox, bottom = -1, left = kBox, right = -1;
};

Extent Measure(const DistanceField& f) {
  Extent e;
  const int s = GlyphRasterizer::kSupersample;
  for (int y = 0; y < kBox; ++y)
    for (int x = 0; x < kBox; ++x)
      if (f.Sample((x + 0.5f) * s, (y + 0.5f) * s) < 0) {
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
      }
  return e;
}

class LetterLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font_ = GlyphRasterizer::Load(kFont, error);
    ASSERT_TRUE(font_) << error;
  }
  Extent Of(char32_t c, const GlyphRasterizer::LetterLayout& layout) {
    return Measure(font_->LetterField(c, layout, kBox, kBox));
  }
  std::unique_ptr<GlyphRasterizer> font_;
};

TEST_F(LetterLayout, NationalLettersKeepTheSizeAndBaselineOfTheirBaseLetter) {
  const std::u32string set = U"AĄBCĆEĘLŁOÓSŚZŹŻÑÇ";
  const auto layout = font_->Layout(set, kBox, kBox, 10);
  const Extent a = Of(U'A', layout);
  struct Pair {
    char32_t national, base;
    bool markAbove, markBelow;
  };
  for (const Pair& p : {Pair{U'Ą', U'A', false, true}, Pair{U'Ż', U'Z', true, false},
                        Pair{U'Ó', U'O', true, false}, Pair{U'Ł', U'L', false, false},
                        Pair{U'Ç', U'C', false, true}, Pair{U'Ñ', U'N', true, false}}) {
    SCOPED_TRACE(contentgen::Utf8::Encode(p.national));
    const Extent n = Of(p.national, layout), b = Of(p.base, layout);
    // The letter body stands where its base letter stands: a mark adds above or below,
    // the body does not shrink to make room.
    if (p.markAbove) {
      EXPECT_LT(n.top, b.top - 3);
    } else {
      EXPECT_NEAR(n.top, b.top, 1);
    }
    if (p.markBelow) {
      EXPECT_GT(n.bottom, b.bottom + 3);
    } else {
      EXPECT_NEAR(n.bottom, b.bottom, 1);
    }
    // One baseline for the set; round letters dip a little below it (the font's overshoot).
    EXPECT_NEAR(b.bottom, a.bottom, 3);
  }
}

TEST_F(LetterLayout, EveryLetterOfEveryAlphabetFitsItsBox) {
  const std::u32string set =
      U"AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻÄÖÜẞÀÂÆÇÉÈÊËÎÏÔŒÙÛŸÑÁÍÚ"
      U"aąbcćdeęfghijklłmnńoóprsśtuvwxyzźżäöüßàâæçéèêëîïôœùûÿñáíú";
  const int margin = 12;
  const auto layout = font_->Layout(set, kBox, kBox, margin);
  for (char32_t c : set) {
    SCOPED_TRACE(contentgen::Utf8::Encode(c));
    const Extent e = Of(c, layout);
    ASSERT_GE(e.bottom, 0) << "nothing drawn";
    EXPECT_GE(e.top, margin - 1);
    EXPECT_LE(e.bottom, kBox - margin);
    EXPECT_GE(e.left, margin - 1);
    EXPECT_LE(e.right, kBox - margin);
    // Centred on its own outline.
    EXPECT_NEAR(e.left, kBox - 1 - e.right, 2);
  }
}

TEST(DistanceField, MeasuresFromTheEdgeOfASquareInPicturePixels) {
  const int s = 4, n = 64 * s;
  std::vector<std::uint8_t> mask(n * n, 0);
  for (int y = 16 * s; y < 48 * s; ++y)
    for (int x = 16 * s; x < 48 * s; ++x) mask[y * n + x] = 255;
  const DistanceField f = DistanceField::FromCoverage(mask, n, n, static_cast<float>(s));
  auto at = [&](float x, float y) { return f.Sample(x * s, y * s); };
  EXPECT_NEAR(at(32, 32), -16, 0.3);             // the centre is 16 pixels inside
  EXPECT_NEAR(at(8, 32), 8, 0.3);                // 8 pixels left of the edge
  EXPECT_NEAR(at(16, 32), 0, 0.3);               // on the edge
  EXPECT_NEAR(at(8, 8), std::sqrt(128.0), 0.3);  // off the corner, diagonally
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LetterArt, TheSameStyleGivesTheSameFilesWithTheGamesNames) {
  contentgen::ContentData::LetterStyle style;
  style.name = "proba";
  style.font = "DejaVuSans-Bold.ttf";
  style.faceTop = "#ff7d98";
  style.faceBottom = "#e0456d";
  style.frame = "#ffd3de";
  style.letter = "#ffffff";
  style.outline = "#8e1437";
  style.pattern = "stars";
  style.patternOpacity = 0.5;
  std::random_device rd;
  const fs::path root = fs::temp_directory_path() / ("tessaro-letters-" + std::to_string(rd()));
  auto request = [&](const std::string& run) {
    LetterArtMaker::Request r;
    r.style = &style;
    r.fontFile = kFont;
    r.textureSize = 64;
    r.spriteCell = 32;
    r.stageNumber = 12;
    r.faceLetters = {{U'a', U'A'}, {U'Ą', U'Ą'}};  // an ASCII letter lower-cased, a national kept
    r.tileLetters = U"AĄaą";
    r.texturesDir = root / run / "textures";
    r.spritesDir = root / run / "sprites";
    r.menuFaceDir = root / run / "resources";
    fs::create_directories(r.texturesDir);
    fs::create_directories(r.menuFaceDir);
    fs::create_directories(r.spritesDir);
    return r;
  };
  std::string error;
  const auto first = request("1"), second = request("2");
  ASSERT_TRUE(LetterArtMaker::Make(first, error)) << error;
  ASSERT_TRUE(LetterArtMaker::Make(second, error)) << error;
  for (const char* name : {"proba_a.png", "proba_n_a.png", "proba_Ą.png", "proba_n_Ą.png",
                           "proba_0.png", "proba_n_0.png"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(first.texturesDir / name));
    EXPECT_EQ(Bytes(first.texturesDir / name), Bytes(second.texturesDir / name));
  }
  // The stage-menu face also goes to the built-in resources, the same picture, and Outputs
  // names it there (so the sweep keeps it and a missing copy makes the step run again).
  const auto outputs = LetterArtMaker::Outputs(first);
  for (const char* name : {"proba_0.png", "proba_n_0.png"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(first.menuFaceDir / name));
    EXPECT_EQ(Bytes(first.menuFaceDir / name), Bytes(first.texturesDir / name));
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), first.menuFaceDir / name), outputs.end());
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(first.menuFaceDir), fs::directory_iterator()), 2)
      << "only the stage-menu face goes there";
  EXPECT_EQ(Bytes(first.spritesDir / "proba.png"), Bytes(second.spritesDir / "proba.png"));
  const std::string atlas = Bytes(first.spritesDir / "proba.atlas.json");
  for (const char* tile : {"\"proba_A\"", "\"proba_Ą\"", "\"proba_a\"", "\"proba_ą\""})
    EXPECT_NE(atlas.find(tile), std::string::npos) << tile;
  // Two by two tiles of 32: rectangles count from the bottom-left, so the first row is at 32.
  EXPECT_NE(atlas.find("\"rect\": [0, 32, 32, 32]"), std::string::npos) << atlas;
  fs::remove_all(root);
}

}  // namespace
