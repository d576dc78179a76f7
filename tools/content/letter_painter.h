// The look of one letter style: cube faces (colour texture and normal map) and the small
// letter tiles of the word panels, all painted from a letter's distance field. A face is
// a rounded tile in the style's colours with a bevelled rim, the style's pattern and the
// letter raised on it, outlined and casting a soft shadow.
#pragma once

#include "color.h"
#include "content_data.h"
#include "distance_field.h"
#include "image.h"

namespace contentgen {

class LetterPainter {
 public:
  struct Face {
    Image albedo;
    Image normal;
  };

  explicit LetterPainter(const ContentData::LetterStyle& style);

  // `letter` is a field over a size x size box (supersampled by `supersample`).
  Face PaintFace(const DistanceField& letter, int supersample, int size) const;
  // A word-panel tile: the face's look on a transparent background, without the normal map.
  Image PaintTile(const DistanceField& letter, int supersample, int size) const;

 private:
  // Colour of the tile at (x, y) of a size x size face, before the letter; `inside` is the
  // coverage of the tile's rounded outline.
  Color Background(float x, float y, int size, float& faceCoverage, float& tileCoverage) const;
  float PatternMask(float u, float v) const;
  void PaintLetter(Image& img, const DistanceField& letter, int supersample, int size) const;

  Color faceTop_, faceBottom_, frame_, letter_, outline_, patternColor_;
  std::string pattern_;
  float patternOpacity_;
};

}  // namespace contentgen
