/*
 * Draws the letters of one style and writes them as files: a colour texture and a normal map for
 * each cube face, the same pair for the stage-menu face, and one atlas of word-panel tiles with a
 * JSON list of their rectangles. Make loads the font, checks its glyphs, then turns each letter
 * into a distance field that LetterPainter paints. Outputs predicts the paths Make writes without
 * drawing anything; both build them from the same name functions, so a change to what one covers
 * has to be made in the other as well.
 */
#include "letter_art_maker.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "glyph_rasterizer.h"
#include "image.h"
#include "letter_painter.h"
#include "utf8.h"

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// Space left around the letters, share of the face or tile: the rim plus a little air.
constexpr float kFaceMargin = 0.13f;
// With 128 pixel cells this leaves 19.2 pixels free on each side, so the letters share a box of
// 89.6 pixels.
constexpr float kTileMargin = 0.15f;

}  // namespace

// The separator carries the case, so two faces with the same name but different `capital` get
// different files: style "malina" and name 'a' give "malina_a" or "malina^a".
std::string LetterArtMaker::TextureName(const std::string& style, char32_t name, bool capital) {
  return style + (capital ? "^" : "_") + Utf8::Encode(name);
}

// The "_n" stands before the separator, so a normal map cannot clash with a texture: the texture
// of 'n' is "malina_n", the normal map of 'a' is "malina_n_a".
std::string LetterArtMaker::NormalMapName(const std::string& style, char32_t name, bool capital) {
  return style + (capital ? "_n^" : "_n_") + Utf8::Encode(name);
}

// Takes no capital flag: capital and small tiles are told apart by the letter itself. The sample
// command finds tiles in the atlas by this name.
std::string LetterArtMaker::TileName(const std::string& style, char32_t letter) {
  return style + "_" + Utf8::Encode(letter);
}

// The menu face is listed a second time only when menuFaceDir is set, the same condition Make
// uses. Ten face letters with that folder set give 20 + 2 + 2 + 2 = 26 paths.
std::vector<fs::path> LetterArtMaker::Outputs(const Request& r) {
  std::vector<fs::path> out;
  const std::string& s = r.style->name;
  for (const auto& f : r.faceLetters) {
    out.push_back(r.texturesDir / (TextureName(s, f.name, f.capital) + ".png"));
    out.push_back(r.texturesDir / (NormalMapName(s, f.name, f.capital) + ".png"));
  }
  out.push_back(r.texturesDir / (TextureName(s, kMenuFace) + ".png"));
  out.push_back(r.texturesDir / (NormalMapName(s, kMenuFace) + ".png"));
  if (!r.menuFaceDir.empty()) {
    out.push_back(r.menuFaceDir / (TextureName(s, kMenuFace) + ".png"));
    out.push_back(r.menuFaceDir / (NormalMapName(s, kMenuFace) + ".png"));
  }
  out.push_back(r.spritesDir / (s + ".png"));
  out.push_back(r.spritesDir / (s + ".atlas.json"));
  return out;
}

bool LetterArtMaker::Make(const Request& r, std::string& error) {
  auto font = GlyphRasterizer::Load(r.fontFile, error);
  if (!font) return false;
  const std::string& style = r.style->name;
  const LetterPainter painter(*r.style);
  const int T = r.textureSize, C = r.spriteCell;
  const int ss = GlyphRasterizer::kSupersample;

  // Glyphs are checked before anything is written, so a letter the font lacks fails the step
  // without leaving a partial set. The layout needs the glyphs that are drawn; `name` only goes
  // into the file names.
  std::u32string drawn;
  for (const auto& f : r.faceLetters) {
    if (!font->HasGlyph(f.drawn)) {
      error = r.fontFile.filename().string() + " has no glyph for '" + Utf8::Encode(f.drawn) + "'";
      return false;
    }
    drawn.push_back(f.drawn);
  }
  for (char32_t c : r.tileLetters) {
    if (!font->HasGlyph(c)) {
      error = r.fontFile.filename().string() + " has no glyph for '" + Utf8::Encode(c) + "'";
      return false;
    }
  }

  auto writeFaceTo = [&](const fs::path& dir, const LetterPainter::Face& face, char32_t name,
                         bool capital = false) {
    // Written without alpha, as cube faces are opaque. The normal map is skipped when the texture
    // fails, so `error` keeps the first reason.
    return face.albedo.WritePng(dir / (TextureName(style, name, capital) + ".png"), error, false) &&
           face.normal.WritePng(dir / (NormalMapName(style, name, capital) + ".png"), error, false);
  };
  auto writeFace = [&](const LetterPainter::Face& face, char32_t name, bool capital = false) {
    return writeFaceTo(r.texturesDir, face, name, capital);
  };

  // Cube faces: one scale and one baseline for the whole set the stage can show.
  const auto faceLayout =
      font->Layout(drawn, static_cast<float>(T), static_cast<float>(T), kFaceMargin * T);
  for (const auto& f : r.faceLetters) {
    const DistanceField field = font->LetterField(f.drawn, faceLayout, T, T);
    if (!writeFace(painter.PaintFace(field, ss, T), f.name, f.capital)) return false;
  }
  // The stage-menu face shows the stage's number.
  const std::u32string number = Utf8::Decode(std::to_string(r.stageNumber));
  // The number is fitted on its own rather than with the letters' layout, so a longer one is
  // scaled to the same box: at T = 256 the margin is 51.2 and 153.6 pixels remain.
  const auto numberLayout =
      font->FitText(number, static_cast<float>(T), static_cast<float>(T), 0.2f * T);
  const LetterPainter::Face menuFace =
      painter.PaintFace(font->TextField(number, numberLayout, T, T), ss, T);
  if (!writeFace(menuFace, kMenuFace)) return false;
  if (!r.menuFaceDir.empty() && !writeFaceTo(r.menuFaceDir, menuFace, kMenuFace)) return false;

  // Word-panel tiles, capitals and small letters under one scale and baseline, in a grid.
  const int n = static_cast<int>(r.tileLetters.size());
  // A nearly square grid with room for n tiles: 70 letters give ceil(8.37) = 9 columns and (70 +
  // 8) / 9 = 8 rows, 72 cells. The lower bound of 1 keeps the next line from dividing by zero when
  // there are no letters.
  const int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
  const int rows = std::max(1, (n + cols - 1) / cols);
  Image atlas(cols * C, rows * C);
  const auto tileLayout =
      font->Layout(r.tileLetters, static_cast<float>(C), static_cast<float>(C), kTileMargin * C);
  std::ostringstream json;
  json << "{\"sprites\": [\n";
  for (int i = 0; i < n; ++i) {
    const int col = i % cols, row = i / cols;
    const Image tile =
        painter.PaintTile(font->LetterField(r.tileLetters[i], tileLayout, C, C), ss, C);
    atlas.Draw(tile, static_cast<float>(col * C), static_cast<float>(row * C),
               static_cast<float>(C), static_cast<float>(C));
    // Rectangles count from the picture's bottom-left corner.
    const int y = (rows - 1 - row) * C;
    json << "  {\"name\": \"" << TileName(style, r.tileLetters[i]) << "\", \"rect\": [" << col * C
         << ", " << y << ", " << C << ", " << C << "], \"pivot\": [0.5, 0.5]}"
         << (i + 1 < n ? ",\n" : "\n");
  }
  json << "]}\n";
  if (!atlas.WritePng(r.spritesDir / (style + ".png"), error)) return false;
  // Binary mode keeps the line ends the same on every platform, so equal input gives equal bytes.
  std::ofstream out(r.spritesDir / (style + ".atlas.json"), std::ios::binary | std::ios::trunc);
  if (!out || !(out << json.str())) {
    error = (r.spritesDir / (style + ".atlas.json")).string() + " cannot be written";
    return false;
  }
  return true;
}

}  // namespace contentgen
