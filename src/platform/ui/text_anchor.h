// Where text sits in its rectangle, and what happens when it does not fit.
#pragma once

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

// Wrap: lines break at spaces (or inside a word longer than the line) to stay inside the
// rectangle's width. Overflow: lines only break where the text says so.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
// Truncate: lines that do not fit the rectangle's height are left out (never the first).
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

}  // namespace engine
