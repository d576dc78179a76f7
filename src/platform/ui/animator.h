// Plays states of property animations (see animator_state.h) and moves between them on
// named triggers and exit times. A trigger stays set until a transition uses it or it is
// reset. The animator runs after the frame's updates; enabling it starts it again from its
// default state, disabling it leaves everything where it is.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/ui/animator_state.h"

namespace engine {

class Animator : public Component {
  ENGINE_COMPONENT(Animator)

 public:
  std::vector<AnimatorState> states;
  std::string defaultState;                                    // empty: the first state
  std::vector<AnimatorState::Transition> anyStateTransitions;  // checked before the state's own
  float speed = 1;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  // Goes to the state now (entering it from its start).
  void Play(std::string_view state);
  // Back to the default state with no triggers set.
  void Rebind();

  const AnimatorState* currentState() const;
  std::string currentStateName() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  bool IsInState(std::string_view state) const { return currentStateName() == state; }

  // One step of `seconds` (LateUpdate does this each frame with the frame's game time).
  void Step(float seconds);

  void OnEnable() override;
  void LateUpdate() override;

 private:
  const AnimatorState* Find(std::string_view name) const;
  void Enter(const AnimatorState* state);
  void Apply(const AnimatorState& state);
  bool TryTransitions(const std::vector<AnimatorState::Transition>& list, bool fromAnyState);

  int current_ = -1;
  float time_ = 0;  // seconds in the current state
  std::set<std::string, std::less<>> triggers_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
