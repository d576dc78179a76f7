// A signed distance field: for every pixel, how far it is from the edge of a shape, in
// pixels, negative inside. The letter art draws fills, outlines, shadows and bevels from
// one field, so they all follow the glyph's outline exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace contentgen {

class DistanceField {
 public:
  DistanceField() = default;
  // From a coverage mask (0..255, rows from the top) of size w x h: the edge is where
  // coverage crosses one half. Distances are divided by `unit` (the supersampling factor),
  // so they come out in pixels of the picture the mask was drawn for.
  static DistanceField FromCoverage(const std::vector<std::uint8_t>& coverage, int w, int h,
                                    float unit);

  int width() const { return width_; }
  int height() const { return height_; }
  float At(int x, int y) const;
  // Bilinear at (x, y) in the field's own pixels, pixel centres at +0.5. Outside the field
  // the nearest border value.
  float Sample(float x, float y) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<float> d_;
};

}  // namespace contentgen
