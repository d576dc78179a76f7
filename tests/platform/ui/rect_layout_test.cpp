// Rectangle arithmetic of the interface, apart from nodes and cameras.
#include "platform/ui/rect_layout.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::RectAnchors;
using engine::RectLayout;
using engine::Vector2;

namespace {

// The parent: an 800 x 600 canvas around its centre.
constexpr Rect kParent(-400, -300, 800, 600);

// One layout problem with its expected answers. The anchors are listed as anchorMin, anchorMax and
// pivot, in fractions counted from the lower left corner. inParent is in the coordinates of
// kParent, whose origin is its centre, so its left edge is x = -400.
struct LayoutCase {
  const char* name;
  RectAnchors anchors;
  Vector2 sizeDelta;
  Vector2 anchoredPosition;
  Rect inParent;
  Vector2 offsetMin;
  Vector2 offsetMax;
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

// Checks one rectangle by three routes that must agree: directly, from the corner offsets, and
// from the local rectangle moved to the pivot. TopLeftCorner: the anchor point is (-400, 300);
// offsetMin = anchoredPosition - sizeDelta * pivot = (30, -40) - (0, 100) = (30, -140), so the
// lower left corner is (-370, 160).
TEST_P(Layouts, PlaceTheChildAndReportItsCornerOffsets) {
  const LayoutCase& c = GetParam();
  const Rect r = RectLayout::RectInParent(kParent, c.anchors, c.sizeDelta, c.anchoredPosition);
  EXPECT_EQ(r, c.inParent) << r.x << "," << r.y << " " << r.width << "x" << r.height;
  EXPECT_EQ(RectLayout::OffsetMin(c.anchors, c.sizeDelta, c.anchoredPosition), c.offsetMin);
  EXPECT_EQ(RectLayout::OffsetMax(c.anchors, c.sizeDelta, c.anchoredPosition), c.offsetMax);
  // The offsets are the corners measured from the anchor rectangle's corners.
  const Vector2 anchorLo = kParent.min() + kParent.size() * c.anchors.anchorMin;
  const Vector2 anchorHi = kParent.min() + kParent.size() * c.anchors.anchorMax;
  // In BottomBar the anchors span (-400, -300) to (400, -300); offsets (0, 10) and (0, 90) put the
  // corners at (-400, -290) and (400, -210), which is 800 x 80.
  EXPECT_EQ(r.min(), anchorLo + c.offsetMin);
  EXPECT_EQ(r.max(), anchorHi + c.offsetMax);
  // The local rectangle is the same one around the pivot.
  const Rect local = RectLayout::LocalRect(kParent, c.anchors, c.sizeDelta);
  const Vector2 pivot = RectLayout::PivotPosition(kParent, c.anchors, c.anchoredPosition);
  // In Centred the local corner is (-50, -25) and the pivot lies at (10, 20), which add up to
  // (-40, -5).
  EXPECT_EQ(local.min() + pivot, r.min());
}

// With anchors apart, sizeDelta is added to the anchor span: StretchedWithMargins gets 800 - 20 by
// 600 - 40. With anchors together it is the size itself.
INSTANTIATE_TEST_SUITE_P(Rects, Layouts,
                         ::testing::Values(LayoutCase{"Centred",
                                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
                                                      {100, 50},
                                                      {10, 20},
                                                      {-40, -5, 100, 50},
                                                      {-40, -5},
                                                      {60, 45}},
                                           LayoutCase{"StretchedWithMargins",
                                                      {{0, 0}, {1, 1}, {0.5f, 0.5f}},
                                                      {-20, -40},
                                                      {0, 0},
                                                      {-390, -280, 780, 560},
                                                      {10, 20},
                                                      {-10, -20}},
                                           LayoutCase{"TopLeftCorner",
                                                      {{0, 1}, {0, 1}, {0, 1}},
                                                      {200, 100},
                                                      {30, -40},
                                                      {-370, 160, 200, 100},
                                                      {30, -140},
                                                      {230, -40}},
                                           LayoutCase{"BottomBar",
                                                      {{0, 0}, {1, 0}, {0.5f, 0}},
                                                      {0, 80},
                                                      {0, 10},
                                                      {-400, -290, 800, 80},
                                                      {0, 10},
                                                      {0, 90}},
                                           LayoutCase{"RightEdge",
                                                      {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
                                                      {50, 50},
                                                      {-5, 0},
                                                      {345, -25, 50, 50},
                                                      {-55, -25},
                                                      {-5, 25}}),
                         [](const auto& info) { return std::string(info.param.name); });

// inParent is the whole rectangle after one corner offset is set, so it also shows whether the
// opposite corner stayed.
struct OffsetCase {
  const char* name;
  bool min;  // set offsetMin, else offsetMax
  Vector2 value;
  Rect inParent;
};

class Offsets : public ::testing::TestWithParam<OffsetCase> {};

// The setters change size and pos together, since either one alone would move the other corner
// too. Left: offsetMin becomes (30, 30) while offsetMax stays (-15, -10), so the size delta is
// (-45, -40) and the rectangle runs from x = -370 to 385.
TEST_P(Offsets, MoveOneCornerAndKeepTheOther) {
  const OffsetCase& c = GetParam();
  // The pivot is off centre and differs between the axes, because at 0.5 a mix-up of pivot and 1 -
  // pivot would go unnoticed.
  const RectAnchors stretched{{0, 0}, {1, 1}, {0.25f, 0.75f}};
  Vector2 size(-20, -40), pos(0, 0);
  if (c.min)
    RectLayout::SetOffsetMin(stretched, c.value, size, pos);
  else
    RectLayout::SetOffsetMax(stretched, c.value, size, pos);
  EXPECT_EQ(RectLayout::RectInParent(kParent, stretched, size, pos), c.inParent);
  EXPECT_EQ(c.min ? RectLayout::OffsetMin(stretched, size, pos)
                  : RectLayout::OffsetMax(stretched, size, pos),
            c.value);
}

// Each case repeats the old value of one component and changes the other, so a single edge moves.
// Top: 300 - 60 = 240.
INSTANTIATE_TEST_SUITE_P(
    Corners, Offsets,
    ::testing::Values(
        // Before: offsetMin = -sizeDelta * pivot = (5, 30), offsetMax = (-15, -10).
        OffsetCase{"Left", true, {30, 30}, Rect::MinMaxRect(-370, -270, 385, 290)},
        OffsetCase{"Bottom", true, {5, 100}, Rect::MinMaxRect(-395, -200, 385, 290)},
        OffsetCase{"Right", false, {-100, -10}, Rect::MinMaxRect(-395, -270, 300, 290)},
        OffsetCase{"Top", false, {-15, -60}, Rect::MinMaxRect(-395, -270, 385, 240)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
