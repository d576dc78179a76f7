/*
 * Reads a TrueType font and turns single letters or whole lines of text into signed distance
 * fields. A caller first gets a layout, which holds a scale and a baseline, from a set of letters
 * or from a text, then passes it to the matching drawing method. Drawing fills a coverage mask
 * enlarged by kSupersample and converts it, so the field has the mask's size while its distances
 * are in pixels of the final picture. Font units count y upwards from the baseline; mask rows
 * count downwards from the top.
 */
#include "glyph_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace contentgen {

// The font info keeps a pointer into bytes rather than a copy, so the two live together and bytes
// must not be changed or resized once the font is initialised.
struct GlyphRasterizer::Font {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
};

GlyphRasterizer::~GlyphRasterizer() = default;

std::unique_ptr<GlyphRasterizer> GlyphRasterizer::Load(const std::filesystem::path& file,
                                                       std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + " cannot be read";
    return nullptr;
  }
  std::unique_ptr<GlyphRasterizer> r(new GlyphRasterizer());
  r->font_ = std::make_unique<Font>();
  r->font_->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Index 0 picks the first font when the file is a collection; a negative offset means the data
  // is not recognised as a font.
  const int offset = stbtt_GetFontOffsetForIndex(r->font_->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&r->font_->info, r->font_->bytes.data(), offset)) {
    error = file.string() + " is not a TrueType font";
    return nullptr;
  }
  return r;
}

// Glyph index 0 is the font's missing-glyph entry, so it counts as not having the letter.
bool GlyphRasterizer::HasGlyph(char32_t c) const {
  return stbtt_FindGlyphIndex(&font_->info, static_cast<int>(c)) != 0;
}

// Finds one scale and one baseline for the whole set, so its letters share a size and line up.
// With a 100 x 100 picture, margin 10, top 800, bottom -200 and widest 700, the scale is
// min(80/1000, 80/700) = 0.08 and the baseline lies 10 + 0 + 64 = 74 pixels from the top. Letters
// without an outline are skipped; if none has one, the default layout is returned.
GlyphRasterizer::LetterLayout GlyphRasterizer::Layout(const std::u32string& letters, float w,
                                                      float h, float margin) const {
  // Starting widest at 1 keeps the division below from dividing by zero.
  int top = 0, bottom = 0, widest = 1;
  bool any = false;
  for (char32_t c : letters) {
    int x0, y0, x1, y1;
    if (!stbtt_GetCodepointBox(&font_->info, static_cast<int>(c), &x0, &y0, &x1, &y1)) continue;
    if (!any) {
      top = y1;
      bottom = y0;
      any = true;
    }
    top = std::max(top, y1);
    bottom = std::min(bottom, y0);
    widest = std::max(widest, x1 - x0);
  }
  LetterLayout l;
  if (!any || top <= bottom) return l;
  const float availW = w - 2 * margin, availH = h - 2 * margin;
  l.scale =
      std::min(availH / static_cast<float>(top - bottom), availW / static_cast<float>(widest));
  // The set's extent is centred vertically, so a set without descenders is not pushed up.
  const float extent = (top - bottom) * l.scale;
  l.baseline = margin + (availH - extent) * 0.5f + top * l.scale;
  return l;
}

namespace {

// Draws one glyph's coverage into a supersampled mask, with its origin at (originX,
// baseline) in mask pixels.
void PutGlyph(const stbtt_fontinfo& info, int c, float scale, float originX, float baseline,
              std::vector<std::uint8_t>& mask, int mw, int mh) {
  // The origin is split into whole pixels and a fraction: 12.75 gives 12 for the position and 0.75
  // for the rasterizer, so glyphs are not snapped to the mask's grid. Using floor keeps the
  // fraction in 0..1 for negative origins too: -0.25 becomes -1 and 0.75. The box and the bitmap
  // must get the same shifts, or their sizes would disagree.
  const float shiftX = originX - std::floor(originX);
  const float shiftY = baseline - std::floor(baseline);
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBoxSubpixel(&info, c, scale, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
  const int gw = x1 - x0, gh = y1 - y0;
  // A space has an empty box and nothing to draw.
  if (gw <= 0 || gh <= 0) return;
  std::vector<unsigned char> glyph(static_cast<std::size_t>(gw) * gh);
  stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, scale, scale, shiftX, shiftY,
                                    c);
  const int ox = static_cast<int>(std::floor(originX)) + x0;
  const int oy = static_cast<int>(std::floor(baseline)) + y0;
  for (int y = 0; y < gh; ++y) {
    const int my = oy + y;
    if (my < 0 || my >= mh) continue;
    for (int x = 0; x < gw; ++x) {
      const int mx = ox + x;
      if (mx < 0 || mx >= mw) continue;
      std::uint8_t& m = mask[static_cast<std::size_t>(my) * mw + mx];
      // Neighbouring glyphs may overlap, so coverage is added and capped: 200 + 100 stays at 255
      // instead of wrapping to 44.
      m = static_cast<std::uint8_t>(std::min(255, m + glyph[static_cast<std::size_t>(y) * gw + x]));
    }
  }
}

}  // namespace

DistanceField GlyphRasterizer::LetterField(char32_t c, const LetterLayout& layout, int w,
                                           int h) const {
  const int s = kSupersample;
  const int mw = w * s, mh = h * s;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(mw) * mh, 0);
  int x0, y0, x1, y1;
  if (stbtt_GetCodepointBox(&font_->info, static_cast<int>(c), &x0, &y0, &x1, &y1)) {
    const float scale = layout.scale * s;
    // Centres the letter by its outline, not its advance width. For a mask 400 wide, a box from 50
    // to 650 and scale 0.2, the origin is 200 - 70 = 130, and the ink runs from 140 to 260. A
    // letter without an outline leaves the mask blank, which gives a field with the same positive
    // distance everywhere.
    const float originX = mw * 0.5f - (x0 + x1) * 0.5f * scale;
    PutGlyph(font_->info, static_cast<int>(c), scale, originX, layout.baseline * s, mask, mw, mh);
  }
  return DistanceField::FromCoverage(mask, mw, mh, static_cast<float>(s));
}

float GlyphRasterizer::ScaleForEm(float pixels) const {
  return stbtt_ScaleForMappingEmToPixels(&font_->info, pixels);
}

// Adds up advances and the kerning between neighbours; the last letter has no pair to kern with. A
// scale of 1 gives the width in font units.
float GlyphRasterizer::TextWidth(const std::u32string& text, float scale) const {
  float x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int advance, lsb;
    stbtt_GetCodepointHMetrics(&font_->info, static_cast<int>(text[i]), &advance, &lsb);
    x += advance * scale;
    if (i + 1 < text.size())
      x += stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(text[i]),
                                         static_cast<int>(text[i + 1])) *
           scale;
  }
  return x;
}

GlyphRasterizer::LetterLayout GlyphRasterizer::FitText(const std::u32string& text, float w, float h,
                                                       float margin) const {
  int top = 0, bottom = 0;
  bool any = false;
  for (char32_t c : text) {
    int x0, y0, x1, y1;
    if (!stbtt_GetCodepointBox(&font_->info, static_cast<int>(c), &x0, &y0, &x1, &y1)) continue;
    top = any ? std::max(top, y1) : y1;
    bottom = any ? std::min(bottom, y0) : y0;
    any = true;
  }
  LetterLayout l;
  // Measured in font units, so dividing the available width by it gives a scale directly. The
  // width comes from advances, while the height comes from the outlines of this text alone. For
  // width 4000 and height 1000 in a 220 x 60 picture with margin 10, the scale is min(200/4000,
  // 40/1000) = 0.04.
  const float width = TextWidth(text, 1.0f);
  if (!any || top <= bottom || width <= 0) return l;
  const float availW = w - 2 * margin, availH = h - 2 * margin;
  l.scale = std::min(availW / width, availH / static_cast<float>(top - bottom));
  l.baseline = margin + (availH - (top - bottom) * l.scale) * 0.5f + top * l.scale;
  return l;
}

DistanceField GlyphRasterizer::TextField(const std::u32string& text, const LetterLayout& layout,
                                         int w, int h) const {
  const int s = kSupersample;
  const int mw = w * s, mh = h * s;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(mw) * mh, 0);
  const float scale = layout.scale * s;
  // The pen starts where the measured width leaves equal space on both sides. The loop must step
  // by the same advances and kerning as TextWidth, or the line would no longer be centred.
  float x = (mw - TextWidth(text, scale)) * 0.5f;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = static_cast<int>(text[i]);
    PutGlyph(font_->info, c, scale, x, layout.baseline * s, mask, mw, mh);
    int advance, lsb;
    stbtt_GetCodepointHMetrics(&font_->info, c, &advance, &lsb);
    x += advance * scale;
    if (i + 1 < text.size())
      x += stbtt_GetCodepointKernAdvance(&font_->info, c, static_cast<int>(text[i + 1])) * scale;
  }
  return DistanceField::FromCoverage(mask, mw, mh, static_cast<float>(s));
}

}  // namespace contentgen
