// Plays states of property animations (see animator_state.h) and moves between them on
// named triggers and exit times. A trigger stays set until a transition uses it or it is
// reset. The animator runs after the frame's updates; enabling it starts it again from its
// default state, disabling it leaves everything where it is.
//
// Many animators can share one layout of states kept in a data file (`layout`, see
// animator_layout.h): it is read when the animator first wakes, and states the animator
// defines itself take the place of the layout's states of the same name.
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
  // A shared layout of states: a file in the content folder ("animations/button.json");
  // empty: none.
  std::string layout;

  // Adds the layout's states (those of names the animator does not have), its default state
  // and any-state transitions when the animator has none; false, with an error logged, when
  // the file cannot be used. Waking does this; again it changes nothing.
  bool LoadLayout();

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

  void Awake() override;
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
  std::string layoutRead_;  // the layout already added
};

}  // namespace engine
