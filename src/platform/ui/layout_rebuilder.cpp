/*
 * Walks a node's subtree from the top and runs the enabled layout groups it meets.
 */
#include "platform/ui/layout_rebuilder.h"

#include "platform/core/node.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (rect) RebuildBelow(rect->node());
}

void LayoutRebuilder::RebuildBelow(Node* node) {
  // An inactive node ends the walk for everything below it.
  if (!node || !node->activeInHierarchy()) return;
  // A node's groups run before its children's, because an inner group reads the rectangle the
  // outer one may just have set.
  for (HorizontalLayoutGroup* g : node->GetComponents<HorizontalLayoutGroup>())
    if (g->enabled()) g->SetLayout();
  for (const auto& ch : node->children()) RebuildBelow(ch.get());
}

}  // namespace engine
