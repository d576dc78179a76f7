// The swipe tutorial's hand in the overlay's swipe state: each frame of that state the hand
// eases towards the first stage's marker as the menu camera sees it.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/state_machine_behaviour.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

class BehaviorTutorial2 : public engine::StateMachineBehaviour {
  ENGINE_COMPONENT(BehaviorTutorial2)

 public:
  engine::Ref<engine::RectTransform> rectTransform;  // the hand's
  engine::Ref<engine::Canvas> canvas;
  // Share of the remaining way covered per second (clamped to the whole way per frame).
  float lerpSpeed = 1;

  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info) override;
};
