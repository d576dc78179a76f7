// Where an interface element lies on the screen: the box around its rectangle's corners in
// screen pixels, for the layout checks of the real interface.
#pragma once

#include <algorithm>
#include <string>

#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"

namespace test {

struct ScreenBox {
  std::string path;
  float x0, y0, x1, y1;
  bool Overlaps(const ScreenBox& o) const {
    constexpr float kTouch = 0.5f;  // edges that meet are not an overlap
    return x0 < o.x1 - kTouch && o.x0 < x1 - kTouch && y0 < o.y1 - kTouch && o.y0 < y1 - kTouch;
  }
  bool Inside(const ScreenBox& o) const {
    constexpr float kRound = 0.5f;
    return x0 >= o.x0 - kRound && y0 >= o.y0 - kRound && x1 <= o.x1 + kRound && y1 <= o.y1 + kRound;
  }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

inline ScreenBox BoxOf(const engine::Node* n) {
  const auto c = n->GetComponent<engine::RectTransform>()->GetWorldCorners();
  ScreenBox b{n->Path(), c[0].x, c[0].y, c[0].x, c[0].y};
  for (const auto& p : c) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

}  // namespace test
