// The interface rectangle of a node: anchors in its parent's rectangle, a pivot, a size
// delta and an anchored position (canvas units, see rect_layout.h). The node's local
// position follows the anchored position, and a node moved directly (a tween, a drag)
// moves its anchored position with it: the two are one value seen two ways, checked each
// time either is read. The root of a screen canvas is sized and placed by its Canvas.
#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_info.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_layout.h"

namespace engine {

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& p);
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);

  // The rectangle around the pivot, in the node's own space.
  Rect rect() const;
  // The parent's rectangle (a parent without one: an empty rectangle at its origin).
  Rect parentRect() const;
  RectTransform* parentRectTransform() const;
  // Lower-left, upper-left, upper-right, lower-right, in world space.
  std::array<Vector3, 4> GetWorldCorners() const;
  std::array<Vector3, 4> GetLocalCorners() const;

  // Changes sizeDelta so the rectangle has this size along the axis, anchors unchanged.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rectangle to one edge of its parent, `inset` in from it, `size` across.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Puts the node's local x and y where the anchored position says (taking over a direct
  // move of the node first). Reading the anchored position does this too.
  void Sync() const;
  RectAnchors anchors() const { return {anchorMin, anchorMax, pivot}; }

 private:
  friend struct RectTransformFields;
  bool DrivenByCanvas() const;

  mutable Vector2 anchoredPosition_{0, 0};
  mutable Vector2 written_{0, 0};  // the local x and y last written to the node
  mutable bool synced_ = false;
};

}  // namespace engine
