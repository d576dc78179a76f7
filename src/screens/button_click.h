// A behaviour on the press state of a button's animation: it logs the press with the
// button's name (the parent of the animated node) and plays the click.
#pragma once

#include "platform/core/type_info.h"
#include "platform/ui/state_machine_behaviour.h"

class ButtonClick : public engine::StateMachineBehaviour {
  ENGINE_COMPONENT(ButtonClick)

 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};
