/*
 * Composes pictures in memory from tiles, text and icons, and writes each as a PNG in its last
 * step, so a step that fails earlier leaves the output file untouched and returns false. Later
 * drawing covers earlier, which is why backgrounds and badges come first and text last. Positions
 * are fixed pixel numbers matched to each canvas; only the tile size adapts, to the number of
 * letters. Icons take a detour: SVG text, a scratch file, a rendered PNG, then back into memory.
 */
#include "title_painter.h"

#include <algorithm>
#include <cmath>

#include "glyph_rasterizer.h"
#include "icon_set.h"
#include "letter_painter.h"
#include "paint_math.h"
#include "svg_renderer.h"
#include "utf8.h"

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// A line of text fitted into a box of the image: soft shadow, outline, fill.
// With `em` above 0 the text is set at that size (pixels per em) on a baseline three
// quarters down the box instead of being fitted to it.
bool DrawText(Image& img, const ContentData& data, const std::string& text, int boxX, int boxY,
              int boxW, int boxH, const Color& fill, const Color& outline, float outlineWidth,
              std::string& error, float em = 0) {
  auto font = GlyphRasterizer::Load(data.fontDir / TitlePainter::kTextFont, error);
  if (!font) return false;
  const std::u32string t = Utf8::Decode(text);
  GlyphRasterizer::LetterLayout layout =
      font->FitText(t, static_cast<float>(boxW), static_cast<float>(boxH), outlineWidth * 1.5f);
  // Replaces the fitted scale and baseline, so that captions of different length share one letter
  // size. Only pixels of the box are painted, so a long caption cannot run into its neighbour.
  if (em > 0) {
    layout.scale = font->ScaleForEm(em);
    layout.baseline = boxH * 0.75f;
  }
  const DistanceField f = font->TextField(t, layout, boxW, boxH);
  const int ss = GlyphRasterizer::kSupersample;
  for (int y = 0; y < boxH; ++y) {
    for (int x = 0; x < boxW; ++x) {
      // The field is finer than the image by kSupersample, hence the factor; + 0.5 samples at the
      // pixel's centre. Distances are negative inside the letter, and 0.5 - d turns them into
      // coverage: full at -0.5, none at 0.5.
      const float d = f.Sample((x + 0.5f) * ss, (y + 0.5f) * ss);
      // Sampling up and to the left makes the shadow fall down and to the right: for an outline of
      // 7, by 2.8 and 4.2 pixels.
      const float ds =
          f.Sample((x + 0.5f - outlineWidth * 0.4f) * ss, (y + 0.5f - outlineWidth * 0.6f) * ss);
      // Shadow, outline, fill must stay in this order. The outline's shape includes the letter's
      // inside, so painted last it would hide the fill. Dividing by 2 softens the shadow's edge
      // over two pixels, where the others take one.
      img.Blend(boxX + x, boxY + y, {0, 0, 0, 1},
                0.3f * Clamp01(0.5f - (ds - outlineWidth) / 2.0f));
      img.Blend(boxX + x, boxY + y, outline, Clamp01(0.5f - (d - outlineWidth)));
      img.Blend(boxX + x, boxY + y, fill, Clamp01(0.5f - d));
    }
  }
  return true;
}

// Tiles of `word`, each in the next letter style, along a gentle wave.
bool DrawTiles(Image& img, const ContentData& data, const std::u32string& word, int x0, int y0,
               int tile, int gap, std::string& error) {
  // An empty list would make the modulo below divide by zero.
  if (data.styles.empty()) {
    error = "no letter styles";
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Steps by five so that neighbours differ clearly in position on the list: 12 styles give 0,
    // 5, 10, 3, 8, 1 and so on. All styles are used before one repeats unless their number is a
    // multiple of five.
    const auto& style = data.styles[(i * 5) % data.styles.size()];
    auto font = GlyphRasterizer::Load(data.fontDir / style.font, error);
    if (!font) return false;
    // The layout is made from the whole word, so for a given style it does not depend on which
    // letter the tile shows.
    const auto layout =
        font->Layout(word, static_cast<float>(tile), static_cast<float>(tile), 0.15f * tile);
    const Image t = LetterPainter(style).PaintTile(font->LetterField(word[i], layout, tile, tile),
                                                   GlyphRasterizer::kSupersample, tile);
    // Moves a tile up to 14 pixels up or down, the second one about 12 up, so callers must leave
    // that much room above and below the row.
    const float lift = 14.0f * std::sin(static_cast<float>(i) * 1.1f);
    img.Draw(t, static_cast<float>(x0 + static_cast<int>(i) * (tile + gap)), y0 - lift,
             static_cast<float>(tile), static_cast<float>(tile));
  }
  return true;
}

}  // namespace

bool TitlePainter::PaintTitle(const ContentData& data, const std::string& subtitle,
                              const fs::path& out, std::string& error) {
  const int W = 1024, H = 512;
  Image img(W, H);
  const std::u32string word = Utf8::Decode(data.title);
  // At least 1, so that an empty title does not divide by zero below; DrawTiles then draws
  // nothing.
  const int n = std::max<int>(1, static_cast<int>(word.size()));
  const int gap = 10;
  // Leaves about 30 pixels at each side. Seven letters give (1024 - 60 - 60) / 7 = 129 pixels a
  // tile, a row of 963, starting at x = 30. At the cap of 150 and the wave's lowest point the row
  // ends at 284, above the subtitle's box at 320.
  const int tile = std::min(150, (W - 60 - gap * (n - 1)) / n);
  const int x0 = (W - (tile * n + gap * (n - 1))) / 2;
  if (!DrawTiles(img, data, word, x0, 120, tile, gap, error)) return false;
  if (!DrawText(img, data, subtitle, 90, 320, W - 180, 110, {1, 1, 1, 1}, {0.12f, 0.2f, 0.45f, 1},
                7, error))
    return false;
  return img.WritePng(out, error);
}

bool TitlePainter::PaintStudioLogo(const ContentData& data, const std::string& name,
                                   const std::string& line, const fs::path& out,
                                   std::string& error) {
  const int W = 512, H = 512;
  Image img(W, H);
  // A sunny badge with a soft rim, transparent around it.
  const Color inner{1.0f, 0.87f, 0.35f, 1}, outer{1.0f, 0.62f, 0.3f, 1};
  const float cx = W / 2.0f, cy = H / 2.0f, r = 236;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // The colour runs from the middle to the rim, while r - d fades the last pixel inside the
      // radius so the circle's edge is smooth.
      img.Blend(x, y, inner.Mix(outer, Clamp01(d / r)), Clamp01(r - d));
    }
  }
  const std::u32string word = Utf8::Decode(name);
  const int n = std::max<int>(1, static_cast<int>(word.size()));
  const int gap = 6;
  // Same reckoning as for the title: six letters give (512 - 90 - 30) / 6 = 65 pixels a tile and a
  // row of 420.
  const int tile = std::min(110, (W - 90 - gap * (n - 1)) / n);
  const int x0 = (W - (tile * n + gap * (n - 1))) / 2;
  if (!DrawTiles(img, data, word, x0, 170, tile, gap, error)) return false;
  if (!DrawText(img, data, line, 110, 320, W - 220, 70, {1, 1, 1, 1}, {0.55f, 0.25f, 0.1f, 1}, 5,
                error))
    return false;
  return img.WritePng(out, error);
}

bool TitlePainter::PaintAdvertStill(const ContentData& data, const ContentData::TitleTexts& texts,
                                    const fs::path& work, const fs::path& out, std::string& error) {
  const int W = 1024, H = 576;
  const Color top{0.42f, 0.75f, 1.0f, 1}, bottom{0.75f, 0.93f, 0.7f, 1};
  Image img(W, H);
  for (int y = 0; y < H; ++y) {
    const Color c = top.Mix(bottom, static_cast<float>(y) / H);
    for (int x = 0; x < W; ++x) img.Set(x, y, c);
  }
  auto icons = IconSet::Load(data.iconSet, error);
  if (!icons) return false;
  struct Placed {
    const char* icon;
    float x, y, size;
  };
  // Around the two lines of text (headline 330..750 x 150..350, line 250..790 x 380..470).
  const Placed placed[] = {{"robot", 20, 300, 220},
                           {"rocket", 770, 50, 200},
                           {"star", 150, 60, 110},
                           {"sparkles", 560, 20, 110},
                           {"rainbow", 800, 340, 200}};
  int i = 0;
  for (const auto& p : placed) {
    // An empty document means the icon could not be had, and fails the whole still.
    const std::string svg = icons->Svg(p.icon, 256, error);
    if (svg.empty()) return false;
    // The numbers keep the icons' scratch files apart, but the names repeat in each call and the
    // files are left behind, so stills painted at the same time need work folders of their own.
    const fs::path svgFile = work / ("still" + std::to_string(i) + ".svg");
    const fs::path png = work / ("still" + std::to_string(i) + ".png");
    ++i;
    // Rendered larger than the biggest placing, 220, so every icon is scaled down and stays sharp.
    if (!SvgRenderer::Render(svg, svgFile, png, 256, 256, error)) return false;
    auto picture = Image::ReadPng(png, error);
    if (!picture) return false;
    img.Draw(*picture, p.x, p.y, p.size, p.size);
  }
  if (!DrawText(img, data, texts.voboHeadline, 330, 150, 420, 200, {1, 0.85f, 0.2f, 1},
                {0.45f, 0.15f, 0.55f, 1}, 10, error))
    return false;
  if (!DrawText(img, data, texts.voboLine, 250, 380, 540, 90, {1, 1, 1, 1}, {0.1f, 0.3f, 0.55f, 1},
                6, error))
    return false;
  return img.WritePng(out, error, false);
}

bool TitlePainter::PaintSampleSheet(const ContentData& data, const std::vector<SampleItem>& items,
                                    const fs::path& out, std::string& error) {
  const int cell = 256, pad = 24, caption = 30;
  const int n = static_cast<int>(items.size());
  // One pad stands before the first cell and one after each: three items give 24 + 3 * 280 = 864
  // pixels by 342.
  const int W = pad + n * (cell + pad), H = pad + cell + 8 + caption + pad;
  Image img(W, H, {0.96f, 0.95f, 0.92f, 1});
  for (int i = 0; i < n; ++i) {
    const int x = pad + i * (cell + pad);
    img.Draw(items[i].picture, static_cast<float>(x), static_cast<float>(pad),
             static_cast<float>(cell), static_cast<float>(cell));
    if (!DrawText(img, data, items[i].caption, x, pad + cell + 8, cell, caption,
                  {0.2f, 0.2f, 0.25f, 1}, {1, 1, 1, 1}, 2, error, 21))
      return false;
  }
  return img.WritePng(out, error, false);
}

}  // namespace contentgen
