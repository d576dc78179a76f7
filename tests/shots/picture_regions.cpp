/*
 * Decodes an image file into RGBA bytes and measures rectangles of the result. A successful Load
 * fills the size and the bytes, and the statistics then read them through At without changing
 * them. Each statistic first cuts its region with Clip, because At indexes the bytes directly.
 * ParseColour and Distance need no picture; they help a caller's pixel test compare against a
 * colour given as text.
 */
#include "shots/picture_regions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/assets/image_decoder.h"
#include "platform/render/texture.h"

namespace test {

// Edges round to the nearest pixel and may lie outside the picture, as the statistics clip them
// later. Around(100, 50, 36) gives x 64..136 and y 14..86, so 72 by 72 pixels.
Region Region::Around(double x, double y, double half) {
  return {static_cast<int>(std::lround(x - half)), static_cast<int>(std::lround(y - half)),
          static_cast<int>(std::lround(x + half)), static_cast<int>(std::lround(y + half))};
}

bool Picture::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "no picture at " + file.string();
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  auto texture =
      engine::ImageDecoder::Decode(file.filename().string(), bytes.data(), bytes.size(), error);
  if (!texture) {
    error = file.string() + ": " + error;
    return false;
  }
  // Members change only from here on, so a failed Load leaves the previous picture intact.
  width_ = texture->width();
  height_ = texture->height();
  // The texture keeps the bottom row first; turn it back into the file's order.
  const std::vector<std::uint8_t>& bottomUp = texture->pixels();
  // Four bytes per pixel. With a height of 3, row 0 here comes from the texture's row 2, row 1
  // from 1 and row 2 from 0.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  rgba_.resize(bottomUp.size());
  for (int y = 0; y < height_; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (height_ - 1 - y)), row,
                rgba_.begin() + static_cast<std::ptrdiff_t>(row * y));
  return true;
}

// Needs 0 <= x < width and 0 <= y < height. The fourth byte of the pixel, alpha, is left out.
Rgb Picture::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
}

Region Picture::Part(double x0, double y0, double x1, double y1) const {
  return {static_cast<int>(x0 * width_), static_cast<int>(y0 * height_),
          static_cast<int>(x1 * width_), static_cast<int>(y1 * height_)};
}

// The upper limit is the width or height itself, not one less, because the end edge is exclusive.
// A region wholly outside collapses to an empty one.
Region Picture::Clip(const Region& r) const {
  return {std::clamp(r.x0, 0, width_), std::clamp(r.y0, 0, height_), std::clamp(r.x1, 0, width_),
          std::clamp(r.y1, 0, height_)};
}

double Picture::BrightnessSpread(const Region& region) const {
  const Region r = Clip(region);
  double sum = 0, sumSquares = 0;
  long count = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const Rgb p = At(x, y);
      const double v = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      sum += v;
      sumSquares += v * v;
      ++count;
    }
  if (count == 0) return 0;
  const double mean = sum / count;
  // Mean of squares minus square of the mean: half black and half white gives 32512.5 - 16256.25,
  // so a spread of 127.5. Rounding can push the difference of an even area just below zero, which
  // would make the root NaN.
  return std::sqrt(std::max(0.0, sumSquares / count - mean * mean));
}

double Picture::Share(const Region& region, const std::function<bool(Rgb)>& test) const {
  const Region r = Clip(region);
  long hits = 0, count = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      if (test(At(x, y))) ++hits;
      ++count;
    }
  return count == 0 ? 0 : static_cast<double>(hits) / count;
}

int Picture::CountNew(const Region& region, const Picture& other,
                      const std::function<bool(Rgb)>& test) const {
  // The region is clipped to this picture only, so the same coordinates are valid in `other` only
  // when the sizes match.
  if (other.width_ != width_ || other.height_ != height_) return 0;
  const Region r = Clip(region);
  int count = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      if (test(At(x, y)) && !test(other.At(x, y))) ++count;
  return count;
}

Rgb ParseColour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return {0, 0, 0};
  Rgb out{};
  for (int i = 0; i < 3; ++i) {
    const char* from = text.data() + 1 + 2 * i;
    auto [end, ec] = std::from_chars(from, from + 2, out[i], 16);
    // The end check refuses a pair that is only half hexadecimal: "1g" parses as 1 but stops one
    // character early.
    if (ec != std::errc() || end != from + 2) return {0, 0, 0};
  }
  return out;
}

double Distance(Rgb a, Rgb b) {
  const double dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
  return std::sqrt(dr * dr + dg * dg + db * db);
}

}  // namespace test
