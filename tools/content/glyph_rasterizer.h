// Letters from a TrueType font (stb_truetype): coverage masks and distance fields of
// single glyphs and short texts. A LetterLayout gives every letter of a set one scale
// and one baseline, so Ą, Ż and Ł come out exactly as tall as A, with their marks fitted
// into the same box rather than the letter shrunk to make room.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "distance_field.h"

namespace contentgen {

class GlyphRasterizer {
 public:
  struct LetterLayout {
    float scale = 1;     // font units to pixels
    float baseline = 0;  // pixels from the top of the box
  };

  // Nothing, with `error` set, when the file cannot be read or is no TrueType font.
  static std::unique_ptr<GlyphRasterizer> Load(const std::filesystem::path& file,
                                               std::string& error);
  ~GlyphRasterizer();

  bool HasGlyph(char32_t c) const;
  // One scale and baseline for every letter of `letters` in a box of w x h pixels with
  // `margin` pixels left free on every side: the tallest mark and the deepest descender
  // of the set touch the margins, the widest letter fits the width.
  LetterLayout Layout(const std::u32string& letters, float w, float h, float margin) const;
  // The distance field of one letter in a w x h box, centred horizontally on its own
  // outline, standing on the layout's baseline. Distances in box pixels.
  DistanceField LetterField(char32_t c, const LetterLayout& layout, int w, int h) const;
  // The scale and baseline that fit a line of text into a w x h box with `margin` pixels
  // free on every side, centred vertically on its own outline.
  LetterLayout FitText(const std::u32string& text, float w, float h, float margin) const;
  // The scale that makes the font's em `pixels` tall (for running text).
  float ScaleForEm(float pixels) const;
  // A line of text at the layout's scale and baseline, centred horizontally in a w x h
  // box; kerning from the font.
  DistanceField TextField(const std::u32string& text, const LetterLayout& layout, int w,
                          int h) const;
  // The width in pixels of a line of text at `scale` (pixels per font unit).
  float TextWidth(const std::u32string& text, float scale) const;

  static constexpr int kSupersample = 3;

 private:
  GlyphRasterizer() = default;
  struct Font;
  std::unique_ptr<Font> font_;
};

}  // namespace contentgen
