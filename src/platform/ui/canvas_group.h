// Fades and switches a part of an interface at once: alpha multiplies the alpha of every
// graphic below (and of nested groups, unless one ignores its parents), interactable
// switches buttons and sliders, blocksRaycasts lets touches through when false.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace engine {

class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The product of the alphas from this node up to the canvas (or the first group that
  // ignores its parents).
  static float EffectiveAlpha(const Node* node);
  static bool Interactable(const Node* node);
  static bool BlocksRaycasts(const Node* node);
};

}  // namespace engine
