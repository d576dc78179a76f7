/*
 * Keeps a node's local x and y in agreement with its anchored position, and derives its rectangles
 * from anchors, pivot and sizeDelta. Sync is the meeting point: the position and offset accessors
 * go through it, and it compares the node with written_ to tell which side has changed. Rectangles
 * are not stored but computed on each call from the parent's, up to a screen canvas or a parent
 * without a RectTransform.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/node.h"
#include "platform/ui/canvas.h"

namespace engine {

// A friend of RectTransform, so the registration can reach the private member. A value written
// through that field does not move the node until the next Sync.
struct RectTransformFields {
  static auto AnchoredPosition() { return &RectTransform::anchoredPosition_; }
};

ENGINE_REGISTER(RectTransform, Component) {
  ENGINE_FIELD(anchorMin);
  ENGINE_FIELD(anchorMax);
  ENGINE_FIELD(pivot);
  ENGINE_FIELD(sizeDelta);
  type.Field("anchoredPosition", RectTransformFields::AnchoredPosition());
}

bool RectTransform::DrivenByCanvas() const {
  const Canvas* c = node()->GetComponent<Canvas>();
  return c && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace;
}

RectTransform* RectTransform::parentRectTransform() const {
  Node* p = node()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
  const RectTransform* p = parentRectTransform();
  return p ? p->rect() : Rect();
}

Rect RectTransform::rect() const {
  if (DrivenByCanvas()) {
    const Vector2 size = node()->GetComponent<Canvas>()->CanvasSize();
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  }
  return RectLayout::LocalRect(parentRect(), anchors(), sizeDelta);
}

void RectTransform::Sync() const {
  if (DrivenByCanvas()) return;
  const Rect parent = parentRect();
  const Vector3 local = node()->localPosition();
  const Vector2 now(local.x, local.y);
  // A node that is no longer where Sync left it was moved directly, so the move becomes the
  // anchored position: with the reference point at x 100, a node moved to 70 gets -30. If just the
  // anchors or the parent changed, the anchored position holds and the node moves instead. Before
  // the first Sync the stored position wins.
  if (synced_ && now != written_)
    anchoredPosition_ = now - RectLayout::ReferencePoint(parent, anchors());
  const Vector2 wanted = RectLayout::PivotPosition(parent, anchors(), anchoredPosition_);
  if (wanted != now) node()->SetLocalPosition({wanted.x, wanted.y, local.z});
  written_ = wanted;
  synced_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
  // Takes in any direct move first and brings written_ up to date; otherwise the second Sync would
  // see that move and overwrite p with it.
  Sync();
  anchoredPosition_ = p;
  Sync();
}

Vector2 RectTransform::offsetMin() const {
  return RectLayout::OffsetMin(anchors(), sizeDelta, anchoredPosition());
}

Vector2 RectTransform::offsetMax() const {
  return RectLayout::OffsetMax(anchors(), sizeDelta, anchoredPosition());
}

void RectTransform::SetOffsetMin(const Vector2& v) {
  Vector2 ap = anchoredPosition();
  RectLayout::SetOffsetMin(anchors(), v, sizeDelta, ap);
  SetAnchoredPosition(ap);
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  Vector2 ap = anchoredPosition();
  RectLayout::SetOffsetMax(anchors(), v, sizeDelta, ap);
  SetAnchoredPosition(ap);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // TransformPoint uses the node's position, so that has to be current first.
  Sync();
  std::array<Vector3, 4> c = GetLocalCorners();
  for (Vector3& p : c) p = node()->TransformPoint(p);
  return c;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Vector2 parent = parentRect().size();
  // Solves the size formula for sizeDelta: for a width of 150 in a parent 400 wide with anchors
  // 0.25 to 0.75, it is 150 - 200 = -50.
  sizeDelta[i] = size - parent[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  Vector2 ap = anchoredPosition();
  anchorMin[axis] = anchorMax[axis] = fromEnd ? 1.0f : 0.0f;
  sizeDelta[axis] = size;
  // The pivot lies inside the edge by the inset plus its share of the size. For Top with inset 10,
  // size 20 and pivot 0.5 that is -10 - 10 = -20, which puts the top side 10 below the parent's.
  ap[axis] = fromEnd ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
  SetAnchoredPosition(ap);
}

}  // namespace engine
