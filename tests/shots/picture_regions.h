// Pixel statistics over rectangles of a saved picture, for checking what a screenshot
// shows without comparing it to a stored one. Coordinates are pixels from the picture's
// top-left corner, as the file stores them; rectangles are half-open and clipped to the
// picture.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {

using Rgb = std::array<int, 3>;

struct Region {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Around a point, `half` pixels each way.
  static Region Around(double x, double y, double half);
};

class Picture {
 public:
  // Reads a PNG or JPEG; false with `error` when it cannot.
  bool Load(const std::filesystem::path& file, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const;
  Region Whole() const { return {0, 0, width_, height_}; }
  // The rectangle between fractions of the width and height.
  Region Part(double x0, double y0, double x1, double y1) const;

  // Standard deviation of the brightness (0..255) over the region.
  double BrightnessSpread(const Region& region) const;
  // The share (0..1) of the region's pixels for which `test` holds.
  double Share(const Region& region, const std::function<bool(Rgb)>& test) const;
  // How many of the region's pixels pass `test` here but not at the same place in `other`
  // (a picture of the same size): what this picture shows that the other does not.
  int CountNew(const Region& region, const Picture& other,
               const std::function<bool(Rgb)>& test) const;

 private:
  Region Clip(const Region& r) const;

  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgba_;  // top row first
};

// "#rrggbb" -> colour; black when malformed.
Rgb ParseColour(const std::string& text);
// Euclidean distance between two colours.
double Distance(Rgb a, Rgb b);

}  // namespace test
