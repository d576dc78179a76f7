// A layout of animator states kept in a data file and shared by many animators (every
// button of an interface presses the same way), read by Animator::LoadLayout:
//
//   { "defaultState": "Normal",
//     "states": [ { "name": "Pressed",
//                   "tracks": [ { "property": "scale", "keys": [ ... ] } ],
//                   "transitions": [ { "to": "Normal", "trigger": "Normal", "exitTime": 1 } ],
//                   "behaviours": [ { "type": "ButtonClick" } ] } ],
//     "anyStateTransitions": [] }
//
// States are written as in a scene file (animator_state.h) except their behaviours, which
// name only a type: each stands for the behaviour of that type on the animator's own node,
// so every animator that uses the layout has its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/animator_state.h"

namespace engine {

struct TypeInfo;

struct AnimatorLayout {
  std::string defaultState;
  std::vector<AnimatorState> states;  // without behaviours: those are behaviourTypes
  std::vector<std::vector<const TypeInfo*>> behaviourTypes;  // per state, in order
  std::vector<AnimatorState::Transition> anyStateTransitions;

  // Reads a layout file; false with `error` naming the file and what is wrong in it.
  static bool Read(const std::filesystem::path& path, AnimatorLayout& out, std::string& error);
  static bool Parse(const nlohmann::json& document, AnimatorLayout& out, std::string& error);
};

}  // namespace engine
