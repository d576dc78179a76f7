// A behaviour attached to animator states: it hears when a state it is attached to is
// entered, updated (each frame the animator runs in it) and left. It is a component (on any
// node), so content gives it fields and states name it like any component reference.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float length = 0;          // seconds
  float normalizedTime = 0;  // time in the state over its length; past 1 when looping
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
};

class StateMachineBehaviour : public Component {
  ENGINE_COMPONENT(StateMachineBehaviour)

 public:
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

}  // namespace engine
