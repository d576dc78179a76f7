// Paints the interface's pictures pixel by pixel from distance functions, so every edge
// is smooth at any size and the same settings give the same bytes.
#include "interface_painter.h"

#include <algorithm>
#include <cmath>

#include "paint_math.h"

namespace contentgen {

namespace {

// Signed distance (pixels, negative inside) from the pixel centre (x, y) to a rectangle
// with rounded corners: top-left (x0, y0), size w x h, corner radius r.
float RoundedRectDistance(float x, float y, float x0, float y0, float w, float h, float r) {
  const float hx = 0.5f * w, hy = 0.5f * h;
  const float qx = std::abs(x - (x0 + hx)) - (hx - r);
  const float qy = std::abs(y - (y0 + hy)) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// How much of a pixel a shape at signed distance d covers (one pixel of smoothing).
float Coverage(float d) { return Clamp01(0.5f - d); }

const Color kVignetteColour{0.04f, 0.08f, 0.20f, 1};  // deep navy, softer than black
const Color kCardRim{1, 1, 1, 0.95f};
const Color kCardTop{0.42f, 0.52f, 0.96f, 0.86f};     // #6b85f5
const Color kCardBottom{0.25f, 0.31f, 0.79f, 0.86f};  // #4050c9
// The gold box is painted in greys: the scene tints it with the boxes' gold (#ffd700), so
// white comes out as that gold and the greys as its deeper shades.
const Color kBoxRim{0.6f, 0.6f, 0.6f, 1};
const Color kBoxTop{0.92f, 0.92f, 0.92f, 1};
const Color kBoxBottom{0.8f, 0.8f, 0.8f, 1};
const Color kBoxShine{1, 1, 1, 1};

}  // namespace

Image InterfacePainter::Vignette(int width, int height) {
  // Transparent pixels keep the vignette's colour, so filtering never greys its edge.
  Image img(width, height, kVignetteColour.WithAlpha(0));
  const float corner = std::sqrt(2.0f);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float u = (2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width)) - 1;
      const float v = (2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height)) - 1;
      const float d = std::sqrt(u * u + v * v) / corner;  // 0 in the middle, 1 at a corner
      const float a = kVignetteCornerAlpha * SmoothStep(kVignetteClearRadius, 1.0f, d);
      img.Set(x, y, kVignetteColour.WithAlpha(a));
    }
  }
  return img;
}

Image InterfacePainter::Card(int width, int height, float radius, float rim) {
  Image img(width, height, kCardRim.WithAlpha(0));
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float outside = RoundedRectDistance(px, py, 0.5f, 0.5f, w - 1, h - 1, radius);
      const float shape = Coverage(outside);
      if (shape <= 0) continue;
      const float inner = Coverage(outside + rim);
      const Color fill = kCardTop.Mix(kCardBottom, SmoothStep(0.0f, 1.0f, py / h));
      const Color c = kCardRim.Mix(fill, inner);
      img.Set(x, y, c.WithAlpha(c.a * shape));
    }
  }
  return img;
}

Image InterfacePainter::GoldBox(int size) {
  Image img(size, size, kBoxRim.WithAlpha(0));
  const float s = static_cast<float>(size);
  const float margin = 0.04f * s, radius = 0.2f * s, rim = 0.08f * s;
  const float side = s - 2 * margin;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float outside = RoundedRectDistance(px, py, margin, margin, side, side, radius);
      const float shape = Coverage(outside);
      if (shape <= 0) continue;
      // The face, lighter at the top, inside a darker rim; a thin shine along the face's
      // edge, strongest at the top left where the light comes from.
      const float face = Coverage(outside + rim);
      const float t = Clamp01((py - margin) / side);
      Color c = kBoxRim.Mix(kBoxTop.Mix(kBoxBottom, t), face);
      const float bevel = Coverage(std::abs(outside + rim + 0.05f * s) - 0.025f * s);
      const float topLeft = Clamp01(1.3f - (px + py) / s);
      c = c.Mix(kBoxShine, bevel * topLeft * face);
      img.Set(x, y, c.WithAlpha(shape));
    }
  }
  // A four-pointed sparkle in the top-left of the face.
  const float cx = margin + rim + 0.22f * side, cy = margin + rim + 0.22f * side;
  const float arm = 0.17f * s;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = std::abs(static_cast<float>(x) + 0.5f - cx) / arm;
      const float dy = std::abs(static_cast<float>(y) + 0.5f - cy) / arm;
      // An astroid, sqrt|x| + sqrt|y| <= 1: four thin points.
      const float f = std::sqrt(dx) + std::sqrt(dy);
      const float cover = Clamp01((1 - f) * arm * 0.5f);
      if (cover > 0) img.Blend(x, y, kBoxShine, cover);
    }
  }
  return img;
}

}  // namespace contentgen
