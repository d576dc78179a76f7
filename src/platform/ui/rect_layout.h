// The arithmetic of interface rectangles, apart from any node: a child's rectangle in its
// parent's, from anchors (fractions of the parent, 0..1), a pivot (a fraction of the
// child), a size delta and an anchored position (canvas units).
//
// The anchor rectangle is the part of the parent between anchorMin and anchorMax. The
// child is that rectangle grown by sizeDelta; its pivot sits at anchoredPosition from the
// reference point, which is the anchor rectangle's point at the child's pivot fractions.
// offsetMin and offsetMax are the child's lower-left and upper-right corners measured from
// the anchor rectangle's lower-left and upper-right corners.
#pragma once

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace engine {

struct RectAnchors {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
};

class RectLayout {
 public:
  // The child's size from the parent's rectangle.
  static Vector2 Size(const Rect& parent, const RectAnchors& a, const Vector2& sizeDelta);
  // The child's rectangle around its own pivot (what RectTransform.rect answers).
  static Rect LocalRect(const Rect& parent, const RectAnchors& a, const Vector2& sizeDelta);
  // Where the anchored position is measured from, in the parent's space.
  static Vector2 ReferencePoint(const Rect& parent, const RectAnchors& a);
  // The child's pivot in the parent's space.
  static Vector2 PivotPosition(const Rect& parent, const RectAnchors& a,
                               const Vector2& anchoredPosition);
  // The child's rectangle in the parent's space.
  static Rect RectInParent(const Rect& parent, const RectAnchors& a, const Vector2& sizeDelta,
                           const Vector2& anchoredPosition);

  static Vector2 OffsetMin(const RectAnchors& a, const Vector2& sizeDelta,
                           const Vector2& anchoredPosition);
  static Vector2 OffsetMax(const RectAnchors& a, const Vector2& sizeDelta,
                           const Vector2& anchoredPosition);
  // Moves one corner, keeping the other where it is.
  static void SetOffsetMin(const RectAnchors& a, const Vector2& offsetMin, Vector2& sizeDelta,
                           Vector2& anchoredPosition);
  static void SetOffsetMax(const RectAnchors& a, const Vector2& offsetMax, Vector2& sizeDelta,
                           Vector2& anchoredPosition);
};

}  // namespace engine
