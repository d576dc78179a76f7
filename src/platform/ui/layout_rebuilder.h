// Lays out a part of an interface at once instead of at the next frame: every enabled
// layout group on the node and below it, outer groups first.
#pragma once

namespace engine {

class Node;
class RectTransform;

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  static void RebuildBelow(Node* node);
};

}  // namespace engine
