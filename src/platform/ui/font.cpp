/*
 * Loads font data into stb_truetype and turns its glyphs into atlas rectangles. FromFile hands the
 * bytes to FromBytes, which sets up the parser and an empty atlas. GetGlyph looks in glyphs_
 * first; on a miss it measures the glyph, has Place reserve a spot on the open shelf and copies
 * the coverage there, while Place calls Grow when the height runs out. Metrics come from stb in
 * font units and are scaled to the asked pixel size.
 */
#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/assets/resources.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace engine {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kFirstAtlasHeight = 512;
constexpr int kMaxAtlasHeight = 4096;
constexpr int kPadding = 1;  // empty texels between glyphs, against bleeding
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<std::uint8_t> ClearTexels(int count) {
  // Four bytes per texel: all start at 255, then bytes 3, 7, 11 and so on, the alphas, are set to
  // 0.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(count) * 4, 255);
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 0;
  return out;
}
}  // namespace

struct Font::Impl {
  // stb_truetype keeps a pointer to these bytes in info and reads them on later queries, so they
  // must stay in place and unchanged while the font lives.
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units

  float Scale(int pixelSize) const {
    return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because the header only declares Impl, and unique_ptr needs the whole type to
// delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::FromBytes(std::string fontName, std::vector<unsigned char> bytes,
                                      std::string& error) {
  std::unique_ptr<Font> f(new Font());
  f->name = std::move(fontName);
  f->impl_->bytes = std::move(bytes);
  const unsigned char* data = f->impl_->bytes.data();
  // Empty input gets -1 without a call into stb, and so ends in the same error as data that holds
  // no font.
  const int offset = f->impl_->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, data, offset)) {
    error = "'" + f->name + "' is not a TrueType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
  // Empty texels are white with no coverage, so filtering at a glyph's edge never darkens it.
  f->atlas_ = std::make_unique<Texture>(f->name + " atlas", kAtlasWidth, kFirstAtlasHeight,
                                        ClearTexels(kAtlasWidth * kFirstAtlasHeight));
  return f;
}

std::unique_ptr<Font> Font::FromFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return nullptr;
  }
  // The extra parentheses keep this from being read as a function declaration.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  return FromBytes(file.stem().string(), std::move(bytes), error);
}

Font* Font::Default() {
  static Ref<Font> cached;
  static std::unique_ptr<Font> fallback;
  if (Font* f = cached.get()) return f;
  ResourceResult<Font> r = Resources::TryLoad<Font>("fonts/DejaVuSans");
  if (r) {
    cached = r.asset;
    return r.asset;
  }
  // fallback owns the system font for the rest of the run. A failure is not remembered: the next
  // call tries both places again and logs again.
  if (!fallback) {
    std::string error;
    fallback = FromFile(kSystemFont, error);
    if (!fallback) {
      Debug::LogError("Font: no default font (" + r.error + "; " + error + ")");
      return nullptr;
    }
  }
  cached = fallback.get();
  return fallback.get();
}

float Font::Ascent(int px) const { return impl_->ascent * impl_->Scale(px); }
float Font::Descent(int px) const { return impl_->descent * impl_->Scale(px); }
float Font::LineHeight(int px) const {
  // descent is negative, so subtracting it adds: 1900 up, -500 down and a gap of 100 make 2500
  // font units before scaling.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(px);
}

bool Font::HasCharacter(char32_t c) const {
  // Glyph index 0 stands for a character the font lacks.
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c)) != 0;
}

float Font::Kerning(char32_t a, char32_t b, int px) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) *
         impl_->Scale(px);
}

Vector4 Font::AtlasUv(const Glyph& g) const {
  const float w = static_cast<float>(atlas_->width()), h = static_cast<float>(atlas_->height());
  return {g.atlasX / w, g.atlasY / h, (g.atlasX + g.box.width) / w, (g.atlasY + g.box.height) / h};
}

void Font::Grow() {
  // Twice as tall; the old rows stay where they are (rows are kept bottom first).
  const int w = atlas_->width(), oldH = atlas_->height(), newH = oldH * 2;
  // The width stays the same, so each old row keeps its offset and the clear rows can simply be
  // appended.
  std::vector<std::uint8_t> pixels = atlas_->pixels();
  std::vector<std::uint8_t> added = ClearTexels(w * (newH - oldH));
  pixels.insert(pixels.end(), added.begin(), added.end());
  atlas_->Resize(w, newH);
  atlas_->SetPixels(std::move(pixels));
}

// Packs glyphs left to right on a shelf as tall as its tallest glyph; one that would cross the
// right edge opens a new shelf above. With a width of 1024 and padding on both sides, a glyph can
// be at most 1022 wide. On false, x and y are left untouched.
bool Font::Place(int w, int h, int& x, int& y) {
  if (w + 2 * kPadding > atlas_->width()) return false;
  if (shelfX_ + w + kPadding > atlas_->width()) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = kPadding;
    shelfHeight_ = 0;
  }
  // The height goes 512, 1024, 2048, 4096; one more doubling would pass the limit, so the glyph is
  // refused. Looping lets a tall glyph double the atlas more than once.
  while (shelfY_ + h + kPadding > atlas_->height()) {
    if (atlas_->height() * 2 > kMaxAtlasHeight) return false;
    Grow();
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const Font::Glyph& Font::GetGlyph(char32_t c, int px) {
  px = std::max(1, px);
  // The size fills the low 16 bits and the code point sits above them, so sizes must stay below
  // 65536 for keys to be distinct.
  const std::uint64_t key = (static_cast<std::uint64_t>(c) << 16) | static_cast<std::uint64_t>(px);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  const float scale = impl_->Scale(px);
  const int cp = static_cast<int>(c);
  g.present = stbtt_FindGlyphIndex(&impl_->info, cp) != 0;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, cp, &advance, &bearing);
  g.advance = advance * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&impl_->info, cp, scale, scale, &x0, &y0, &x1, &y1);
  // With y0 = -10 and y1 = 2 the bitmap is 12 high and its box starts at y = -2, two pixels under
  // the baseline.
  const int w = x1 - x0, h = y1 - y0;
  // stb measures y downwards from the baseline; the box is kept with y up.
  g.box = Rect(static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(w),
               static_cast<float>(h));
  // A glyph without a bitmap, such as a space, takes no atlas room and keeps just its advance.
  if (w > 0 && h > 0) {
    int ax = 0, ay = 0;
    if (!Place(w, h, ax, ay)) {
      Debug::LogWarning("Font " + name + ": the glyph atlas is full");
      // The empty box is cached as well, so a glyph that found no room is not tried again at this
      // size, while its advance still moves the pen.
      g.box = Rect();
    } else {
      std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
      stbtt_MakeCodepointBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale, cp);
      for (int row = 0; row < h; ++row) {
        // The bitmap's top row goes to the atlas's highest row of this glyph.
        const int ty = ay + (h - 1 - row);
        for (int col = 0; col < w; ++col)
          atlas_->SetPixel(ax + col, ty,
                           {255, 255, 255, bitmap[static_cast<std::size_t>(row * w + col)]});
      }
      g.atlasX = ax;
      g.atlasY = ay;
    }
  }
  // unordered_map does not move its elements when it grows, so the returned reference outlasts
  // later insertions.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
