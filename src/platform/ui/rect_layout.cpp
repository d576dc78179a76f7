/*
 * Computes a child's rectangle from its parent's in functions that keep no state and work on x and
 * y separately. Size feeds LocalRect, ReferencePoint feeds PivotPosition, and RectInParent adds
 * the two results. The offset setters call the offset getters first to find how far a corner has
 * to move.
 */
#include "platform/ui/rect_layout.h"

namespace engine {

Vector2 RectLayout::Size(const Rect& parent, const RectAnchors& a, const Vector2& sizeDelta) {
  // Equal anchors leave sizeDelta as the whole size. With a parent 400 wide, anchors 0.25 to 0.75
  // and a delta of -20, the width is 200 - 20 = 180.
  return parent.size() * (a.anchorMax - a.anchorMin) + sizeDelta;
}

Rect RectLayout::LocalRect(const Rect& parent, const RectAnchors& a, const Vector2& sizeDelta) {
  const Vector2 size = Size(parent, a, sizeDelta);
  return Rect(-a.pivot.x * size.x, -a.pivot.y * size.y, size.x, size.y);
}

Vector2 RectLayout::ReferencePoint(const Rect& parent, const RectAnchors& a) {
  return parent.min() + parent.size() * (a.anchorMin + (a.anchorMax - a.anchorMin) * a.pivot);
}

Vector2 RectLayout::PivotPosition(const Rect& parent, const RectAnchors& a,
                                  const Vector2& anchoredPosition) {
  return ReferencePoint(parent, a) + anchoredPosition;
}

Rect RectLayout::RectInParent(const Rect& parent, const RectAnchors& a, const Vector2& sizeDelta,
                              const Vector2& anchoredPosition) {
  const Rect local = LocalRect(parent, a, sizeDelta);
  const Vector2 p = PivotPosition(parent, a, anchoredPosition);
  return Rect(p.x + local.x, p.y + local.y, local.width, local.height);
}

Vector2 RectLayout::OffsetMin(const RectAnchors& a, const Vector2& sizeDelta,
                              const Vector2& anchoredPosition) {
  return anchoredPosition - sizeDelta * a.pivot;
}

Vector2 RectLayout::OffsetMax(const RectAnchors& a, const Vector2& sizeDelta,
                              const Vector2& anchoredPosition) {
  return anchoredPosition + sizeDelta * (Vector2(1, 1) - a.pivot);
}

void RectLayout::SetOffsetMin(const RectAnchors& a, const Vector2& offsetMin, Vector2& sizeDelta,
                              Vector2& anchoredPosition) {
  // The shift must be taken before either value changes. With position 10, sizeDelta 100 and pivot
  // 0.5 the corners lie at -40 and 60; a new minimum of -20 shifts by 20, giving sizeDelta 80 and
  // position 20, so the maximum stays at 60.
  const Vector2 shift = offsetMin - OffsetMin(a, sizeDelta, anchoredPosition);
  sizeDelta -= shift;
  anchoredPosition += shift * (Vector2(1, 1) - a.pivot);
}

void RectLayout::SetOffsetMax(const RectAnchors& a, const Vector2& offsetMax, Vector2& sizeDelta,
                              Vector2& anchoredPosition) {
  const Vector2 shift = offsetMax - OffsetMax(a, sizeDelta, anchoredPosition);
  sizeDelta += shift;
  anchoredPosition += shift * a.pivot;
}

}  // namespace engine
