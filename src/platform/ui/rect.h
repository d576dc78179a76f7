// A 2D rectangle: the lower-left corner (x, y) and a size, in whatever units its owner
// uses (canvas units for interface rectangles, pixels on the screen).
#pragma once

#include "platform/core/math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included.
  bool Contains(const Vector2& p) const {
    return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax();
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
