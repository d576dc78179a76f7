/*
 * Measures a row of children and places them by insets from the parent's left and top edges.
 * SetLayout first settles each child's size, then shares out spare width as slots, and last walks
 * the slots from left to right. Preferred and preferredWidth call each other, so a nested row is
 * measured down through its own children.
 */
#include "platform/ui/horizontal_layout_group.h"

#include <algorithm>
#include <vector>

#include "platform/core/node.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER(HorizontalLayoutGroup, Component) {
  ENGINE_FIELD(padding);
  ENGINE_FIELD(spacing);
  ENGINE_FIELD(childAlignment);
  ENGINE_FIELD(childControlWidth);
  ENGINE_FIELD(childControlHeight);
  ENGINE_FIELD(childForceExpandWidth);
  ENGINE_FIELD(childForceExpandHeight);
  ENGINE_FIELD(reverseArrangement);
}

namespace {

// The largest wish among the node's enabled graphics counts, and for width also that of an enabled
// nested group. A node with neither gives 0.
float Preferred(const Node& n, bool width) {
  float p = 0;
  for (const Graphic* g : n.GetComponents<Graphic>())
    if (g->enabled()) p = std::max(p, width ? g->preferredWidth() : g->preferredHeight());
  if (width)
    if (const auto* group = n.GetComponent<HorizontalLayoutGroup>(); group && group->enabled())
      p = std::max(p, group->preferredWidth());
  return p;
}

// Children that are switched off or have no RectTransform take no slot and no spacing.
std::vector<RectTransform*> Children(const Node& n, bool reverse) {
  std::vector<RectTransform*> out;
  for (const auto& ch : n.children())
    if (ch->activeSelf())
      if (auto* rt = ch->GetComponent<RectTransform>()) out.push_back(rt);
  if (reverse) std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

float HorizontalLayoutGroup::preferredWidth() const {
  const auto children = Children(*node(), false);
  float w = static_cast<float>(padding.left + padding.right);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const RectTransform* c = children[i];
    w += childControlWidth ? Preferred(*c->node(), true) : c->rect().width;
    if (i > 0) w += spacing;
  }
  return w;
}

void HorizontalLayoutGroup::SetLayout() {
  const RectTransform* self = node()->GetComponent<RectTransform>();
  if (!self) return;
  const std::vector<RectTransform*> children = Children(*node(), reverseArrangement);
  // Past this point n is at least 1, which n - 1 (unsigned) and the division by n rely on.
  if (children.empty()) return;
  const Rect r = self->rect();
  const float innerW = r.width - static_cast<float>(padding.left + padding.right);
  const float innerH = r.height - static_cast<float>(padding.top + padding.bottom);
  const std::size_t n = children.size();

  std::vector<float> widths(n), heights(n), slots(n);
  float total = spacing * static_cast<float>(n - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const Node& c = *children[i]->node();
    widths[i] = childControlWidth ? Preferred(c, true) : children[i]->rect().width;
    // Force-expanding the height works only together with childControlHeight; otherwise the child
    // keeps its own height.
    heights[i] = childControlHeight ? (childForceExpandHeight ? innerH : Preferred(c, false))
                                    : children[i]->rect().height;
    total += widths[i];
  }
  // Example: an inner width of 300, children of 50 and 100 and a spacing of 10 leave 140 spare, so
  // the slots become 120 and 170. Controlled children are widened to their slots; others keep
  // their width and are aligned within them. When spare is negative nothing shrinks, and the row
  // runs past the inner width.
  const float spare = innerW - total;
  for (std::size_t i = 0; i < n; ++i) {
    slots[i] = widths[i];
    if (childForceExpandWidth && spare > 0) {
      slots[i] += spare / static_cast<float>(n);
      if (childControlWidth) widths[i] = slots[i];
    }
  }
  float used = spacing * static_cast<float>(n - 1);
  for (float s : slots) used += s;

  // The anchor is read as row * 3 + column: a value of 5 gives column 2 and row 1, so alignX is 1
  // and alignY 0.5.
  const int column = static_cast<int>(childAlignment) % 3;
  const int row = static_cast<int>(childAlignment) / 3;
  const float alignX = column * 0.5f, alignY = row * 0.5f;
  float x = static_cast<float>(padding.left) + (innerW - used) * alignX;
  for (std::size_t i = 0; i < n; ++i) {
    // A child 50 wide in a slot of 120 starts 35 in when alignX is 0.5.
    const float left = x + (slots[i] - widths[i]) * alignX;
    const float top = static_cast<float>(padding.top) + (innerH - heights[i]) * alignY;
    children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, left, widths[i]);
    children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, top, heights[i]);
    x += slots[i] + spacing;
  }
}

}  // namespace engine
