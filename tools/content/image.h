// An RGBA picture in memory, float channels with straight alpha, drawn into by the letter
// art and title painters and written as PNG. PNG output is deterministic: the same
// pixels give the same bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "color.h"

namespace contentgen {

class Image {
 public:
  Image() = default;
  Image(int width, int height, Color fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  Color Get(int x, int y) const;
  void Set(int x, int y, const Color& c);
  // Paints `c` over the pixel with its alpha scaled by `coverage` (0..1).
  void Blend(int x, int y, const Color& c, float coverage = 1.0f);
  // Draws `src` scaled to w x h with its top-left corner at (x, y), bilinear, over what
  // is there.
  void Draw(const Image& src, float x, float y, float w, float h, float opacity = 1.0f);

  // The w x h part with its top-left corner at (x, y).
  Image Crop(int x, int y, int w, int h) const;

  static std::optional<Image> ReadPng(const std::filesystem::path& file, std::string& error);
  // RGBA, or RGB when `withAlpha` is false (textures of opaque cube faces).
  bool WritePng(const std::filesystem::path& file, std::string& error, bool withAlpha = true) const;

 private:
  Color Sample(float x, float y) const;  // bilinear, pixel centres at +0.5

  int width_ = 0, height_ = 0;
  std::vector<float> px_;  // r, g, b, a per pixel, rows from the top
};

}  // namespace contentgen
