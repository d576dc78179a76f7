/*
 * Keeps pixels as floats and composites on them, converting to and from 8 bits only when a PNG is
 * read or written. Colours are stored unmultiplied, so code that averages or composites weighs
 * them by alpha first and divides it out again. Draw maps each target pixel back into the source,
 * averages Sample results there and passes the outcome to Blend.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include <stb_image.h>
#include <stb_image_write.h>

namespace contentgen {

// The cast comes first, so the buffer size is computed in std::size_t rather than int.
Image::Image(int width, int height, Color fill)
    : width_(width), height_(height), px_(static_cast<std::size_t>(width) * height * 4) {
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = fill.r;
    px_[i + 1] = fill.g;
    px_[i + 2] = fill.b;
    px_[i + 3] = fill.a;
  }
}

Color Image::Get(int x, int y) const {
  // Outside the picture everything reads as transparent black, which Crop relies on when its
  // rectangle sticks out.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// Source-over compositing. Red at alpha 0.5 over opaque blue gives oa = 1 and equal halves of red
// and blue; over a fully transparent pixel da is 0, so the new colour is stored undiluted.
void Image::Blend(int x, int y, const Color& c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (sa <= 0) return;
  float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  const float da = p[3];
  const float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  for (int i = 0; i < 3; ++i) {
    const float s = i == 0 ? c.r : i == 1 ? c.g : c.b;
    p[i] = (s * sa + p[i] * da * (1 - sa)) / oa;
  }
  p[3] = oa;
}

Color Image::Sample(float x, float y) const {
  // Premultiplied interpolation, so transparent neighbours do not darken the edges.
  const float fx = x - 0.5f, fy = y - 0.5f;
  // At x = 2.5 fx is 2 and pixel 2 counts alone; at x = 3 pixels 2 and 3 count half each. It takes
  // floor, not a plain cast, because fx is negative near the left edge and a cast would round
  // towards zero.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  float acc[4] = {0, 0, 0, 0};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      // Edge pixels are repeated outwards, otherwise Get would mix in transparency along the
      // border. The clamp needs a picture of at least one pixel, which Draw checks.
      const int sx = std::clamp(x0 + i, 0, width_ - 1), sy = std::clamp(y0 + j, 0, height_ - 1);
      const float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
      const Color c = Get(sx, sy);
      acc[0] += c.r * c.a * w;
      acc[1] += c.g * c.a * w;
      acc[2] += c.b * c.a * w;
      acc[3] += c.a * w;
    }
  }
  // Nearly no alpha means no meaningful colour, and dividing by it would blow up rounding noise.
  if (acc[3] <= 1e-6f) return {0, 0, 0, 0};
  return {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3]};
}

void Image::Draw(const Image& src, float x, float y, float w, float h, float opacity) {
  if (src.empty() || w <= 0 || h <= 0) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(x + w)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(y + h)));
  // Source pixels per target pixel. A source 100 wide drawn 20 wide gives 5, so taps is ceil(2.5)
  // = 3 and each pixel averages nine samples; beyond a ratio of 8 the count stays at 4.
  const float sx = src.width_ / w, sy = src.height_ / h;
  // Shrinking by more than 2x averages several bilinear taps, or small pictures alias.
  const int taps = std::clamp(static_cast<int>(std::ceil(std::max(sx, sy) / 2.0f)), 1, 4);
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      float acc[4] = {0, 0, 0, 0};
      for (int ty = 0; ty < taps; ++ty) {
        for (int tx = 0; tx < taps; ++tx) {
          const float ux = (px + (tx + 0.5f) / taps - x) * sx;
          const float uy = (py + (ty + 0.5f) / taps - y) * sy;
          if (ux < 0 || uy < 0 || ux > src.width_ || uy > src.height_) continue;
          const Color c = src.Sample(ux, uy);
          acc[0] += c.r * c.a;
          acc[1] += c.g * c.a;
          acc[2] += c.b * c.a;
          acc[3] += c.a;
        }
      }
      // Alpha is divided by all taps, including those skipped outside the rectangle, so partly
      // covered edge pixels come out softer. Colour is divided by the summed alpha only.
      const float n = static_cast<float>(taps * taps);
      if (acc[3] <= 1e-6f) continue;
      Blend(px, py, {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / n}, opacity);
    }
  }
}

Image Image::Crop(int x, int y, int w, int h) const {
  Image out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.Set(i, j, Get(x + i, y + j));
  return out;
}

std::optional<Image> Image::ReadPng(const std::filesystem::path& file, std::string& error) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds; n merely receives the file's
  // own channel count.
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!data) {
    error = std::string("cannot be read as a picture: ") + stbi_failure_reason();
    return std::nullopt;
  }
  Image img(w, h);
  for (std::size_t i = 0; i < img.px_.size(); ++i) img.px_[i] = data[i] / 255.0f;
  stbi_image_free(data);
  return img;
}

bool Image::WritePng(const std::filesystem::path& file, std::string& error, bool withAlpha) const {
  const int comps = withAlpha ? 4 : 3;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width_) * height_ * comps);
  for (std::size_t p = 0, o = 0; p < px_.size(); p += 4) {
    for (int c = 0; c < comps; ++c) {
      // Channels may lie outside 0..1, and a byte cannot hold the result unclamped. Rounding maps
      // 0.5 to 128.
      const float v = std::clamp(px_[p + c], 0.0f, 1.0f);
      bytes[o++] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
    }
  }
  // The PNG is built in memory first, so a failed encoding leaves an existing file untouched.
  std::string png;
  // stb may deliver the data in several pieces, hence the append. The lambda captures nothing
  // because stb takes a plain function pointer; the string arrives through context.
  auto collect = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(collect, &png, width_, height_, comps, bytes.data(),
                              width_ * comps)) {
    error = "cannot be encoded as PNG";
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(png.data(), static_cast<std::streamsize>(png.size()))) {
    error = "cannot be written";
    return false;
  }
  return true;
}

}  // namespace contentgen
