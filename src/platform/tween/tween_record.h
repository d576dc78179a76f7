// One running tween as the runner stores it. Tween (the handle) writes these through
// TweenSystem; nothing else should need them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/tween/easing.h"

namespace engine {

// Never 0 for a real tween; ids only grow, so a finished tween's id is never reused.
using TweenId = std::uint64_t;

// Node tweens first, then value tweens (the runner tells them apart by order).
enum class TweenKind : std::uint8_t {
  Position,  // world position of a node
  LocalPosition,
  Rotation,  // world rotation
  LocalRotation,
  LocalEulerAxis,  // one Euler angle of the local rotation, degrees
  RotateBySelf,    // by an angle about an axis of the node's own frame
  RotateByWorld,   // by an angle about a world axis
  LocalScale,
  Float,  // plain values handed to an update callback
  Vector2,
  Vector3,
  Color,
};

// What a value tween hands its values to.
using TweenValueSink =
    std::variant<std::monostate, std::function<void(float)>, std::function<void(Vector2)>,
                 std::function<void(Vector3)>, std::function<void(Color)>>;

// Start, update and complete callbacks, kept apart: most tweens have none or one, and the
// runner walks every record each frame.
struct TweenCallbacks {
  std::function<void()> onStart;
  std::function<void(float)> onUpdate;  // eased progress after each step
  std::function<void()> onComplete;
};

struct TweenRecord {
  TweenId id = 0;
  // The tweened object: a node for transform tweens, anything for a bound value tween. When
  // it is gone the tween ends without further callbacks.
  Ref<Object> target;
  // The node the tween counts as "on" for Cancel(node) and IsTweening(node): the target, or
  // the node of a target component.
  Ref<Object> owner;
  bool bound = false;  // has a target (free value tweens have none)
  bool started = false;
  bool finished = false;  // completed, cancelled or lost its target; removed after the pass
  TweenKind kind = TweenKind::Float;
  Ease ease = Ease::Linear;
  std::uint8_t axis = 0;  // LocalEulerAxis: 0 x, 1 y, 2 z
  float delay = 0;        // seconds of game time before it starts
  float duration = 0;     // seconds of game time from start to target
  double elapsed = 0;     // game time since creation, seconds, delay included
  // Start and target. Vectors use the first components, colours are (r, g, b, a),
  // rotations are quaternions as (x, y, z, w); LocalEulerAxis keeps its angles in x.
  // RotateBy keeps its angle in to.x and its start rotation in from.
  Vector4 from{0, 0, 0, 0};
  Vector4 to{0, 0, 0, 0};
  // RotateBy: the unit axis. LocalEulerAxis: the Euler angles at the start.
  Vector3 extra{0, 0, 0};
  TweenValueSink sink;
  std::unique_ptr<TweenCallbacks> callbacks;  // made by the first callback set

  TweenCallbacks& Callbacks() {
    if (!callbacks) callbacks = std::make_unique<TweenCallbacks>();
    return *callbacks;
  }
};

}  // namespace engine
