// One state of an animator, as content describes it: property tracks played over the
// state's length (once, or looping), the transitions out of it (on a trigger, at an exit
// time, or both) and the behaviours that hear it being entered, updated and left.
//
//   { "name": "Show", "loop": false,
//     "tracks": [ { "path": "Panel", "property": "anchoredPosition",
//                   "keys": [ { "time": 0, "value": [0, -300] }, { "time": 0.5, "value": [0, 0] } ]
//                   },
//                 { "property": "alpha", "keys": [ { "time": 0, "value": 0 }, { "time": 0.5,
//                 "value": 1 } ] } ],
//     "transitions": [ { "to": "Hide", "trigger": "hide" } ],
//     "behaviours": [ { "node": "/GUIs/Score", "type": "ButtonClick" } ] }
//
// Track properties: "position", "scale", "rotation" (local, Euler degrees), "anchoredPosition",
// "sizeDelta", "alpha" (the node's CanvasGroup, else its graphic's colour alpha), "color",
// "tint" (the graphic's state tint over its colour, as a button's colour tint sets it) and
// "active". "path" is a node below the animator's node ("" or left out: that node).
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/struct_codec.h"
#include "platform/ui/state_machine_behaviour.h"

namespace engine {

struct AnimatorState {
  struct Key {
    float time = 0;             // seconds into the state
    Vector4 value{0, 0, 0, 0};  // as many components as the property has
  };
  struct Track {
    std::string path;
    std::string property;
    std::vector<Key> keys;
    static auto Fields() {
      return std::make_tuple(StructField("path", &Track::path),
                             StructField("property", &Track::property),
                             StructField("keys", &Track::keys));
    }
    // The value at `time`, straight between keys, held before the first and after the last.
    Vector4 Evaluate(float time) const;
  };
  struct Transition {
    std::string to;
    std::string trigger;  // empty: no trigger needed
    float exitTime = -1;  // in state lengths; below 0: none
    static auto Fields() {
      return std::make_tuple(StructField("to", &Transition::to),
                             StructField("trigger", &Transition::trigger),
                             StructField("exitTime", &Transition::exitTime));
    }
  };

  std::string name;
  float length = -1;  // seconds; below 0: the last key's time
  bool loop = false;
  float speed = 1;
  std::vector<Track> tracks;
  std::vector<Transition> transitions;
  std::vector<Ref<StateMachineBehaviour>> behaviours;

  float Length() const;
  static auto Fields() {
    using S = AnimatorState;
    return std::make_tuple(StructField("name", &S::name), StructField("length", &S::length),
                           StructField("loop", &S::loop), StructField("speed", &S::speed),
                           StructField("tracks", &S::tracks),
                           StructField("transitions", &S::transitions),
                           StructField("behaviours", &S::behaviours));
  }
};

// A key is { "time": t, "value": v } with v a number or 2 to 4 numbers.
template <>
struct FieldCodec<AnimatorState::Key> {
  static void Load(const nlohmann::json& j, AnimatorState::Key& v, LoadContext& ctx);
  static nlohmann::json Dump(const AnimatorState::Key& v, DumpContext& ctx);
  static void Remap(AnimatorState::Key&, const RemapTable&) {}
};

}  // namespace engine
