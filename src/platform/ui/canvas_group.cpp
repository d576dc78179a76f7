/*
 * Combines the settings of the canvas groups that apply to a node. The three queries share one
 * upward walk, Groups, and differ in what they gather and whether they stop early.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/node.h"
#include "platform/ui/canvas.h"

namespace engine {

ENGINE_REGISTER(CanvasGroup, Component) {
  ENGINE_FIELD(alpha);
  ENGINE_FIELD(interactable);
  ENGINE_FIELD(blocksRaycasts);
  ENGINE_FIELD(ignoreParentGroups);
}

namespace {
// Walks from the node up to its root canvas; `visit` returns false to stop.
template <typename F>
void Groups(const Node* n, F&& visit) {
  // A disabled group is skipped along with its ignoreParentGroups. A group that ignores its
  // parents still counts itself before the walk ends, as do groups on the root canvas's node. A
  // null node visits nothing, giving alpha 1 and true.
  for (; n; n = n->parent()) {
    for (const CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g) || g->ignoreParentGroups) return;
    }
    if (const Canvas* c = n->GetComponent<Canvas>(); c && c->isRootCanvas()) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Node* node) {
  float a = 1;
  Groups(node, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::Interactable(const Node* node) {
  bool yes = true;
  Groups(node, [&](const CanvasGroup& g) {
    yes = yes && g.interactable;
    return yes;
  });
  return yes;
}

bool CanvasGroup::BlocksRaycasts(const Node* node) {
  bool yes = true;
  Groups(node, [&](const CanvasGroup& g) {
    yes = yes && g.blocksRaycasts;
    return yes;
  });
  return yes;
}

}  // namespace engine
