// A TrueType font (stb_truetype) with a glyph atlas: glyphs are drawn into one texture the
// first time a text needs them, at the pixel size the text is shown at, white with the
// glyph's coverage in alpha. The atlas grows upwards when it fills, so glyphs already
// placed keep their place. Sizes are pixels per em.
//
// Fonts are assets: scene files name them by resource path ("fonts/DejaVuSans"); the
// built-in default is DejaVu Sans, which has every letter of Polish, German, French and
// Spanish.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/ui/rect.h"

namespace engine {

class Font : public Object {
 public:
  struct Glyph {
    bool present = false;        // the font has the character (else it drew its "missing" box)
    float advance = 0;           // pixels to the next pen position
    Rect box;                    // the bitmap around the pen on the baseline, pixels, y up
    int atlasX = 0, atlasY = 0;  // bottom-left of the bitmap in the atlas
  };

  // Nothing, with `error` set, when the file is not a font stb_truetype can read.
  static std::unique_ptr<Font> FromFile(const std::filesystem::path& file, std::string& error);
  static std::unique_ptr<Font> FromBytes(std::string name, std::vector<unsigned char> bytes,
                                         std::string& error);
  // DejaVu Sans from the built-in resources ("fonts/DejaVuSans"), else from the system's
  // font folder; null only when neither can be read.
  static Font* Default();
  ~Font() override;

  // Draws the glyph into the atlas on first use.
  const Glyph& GetGlyph(char32_t c, int pixelSize);
  float Kerning(char32_t left, char32_t right, int pixelSize) const;
  float Ascent(int pixelSize) const;   // above the baseline, pixels
  float Descent(int pixelSize) const;  // below the baseline, negative
  float LineHeight(int pixelSize) const;
  bool HasCharacter(char32_t c) const;

  Texture* atlas() const { return atlas_.get(); }
  // The atlas texture coordinates of a glyph's bitmap: u0, v0, u1, v1.
  Vector4 AtlasUv(const Glyph& g) const;

 private:
  struct Impl;
  Font();
  bool Place(int w, int h, int& x, int& y);
  void Grow();

  std::unique_ptr<Impl> impl_;
  std::unique_ptr<Texture> atlas_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;  // code point and size
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;    // the packer's open shelf
};

}  // namespace engine
