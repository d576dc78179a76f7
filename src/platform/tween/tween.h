// Tweens: a node's position, rotation or scale, or any value, animated from where it is to
// a target over a duration of game time. They advance once a frame after routines.
//
//   Tween::Move(tile, slot->position(), 0.4f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tween::RotateY(board, board->localEulerAngles().y - 90, 0.5f);
//   Tween::Value(group, group->alpha, 0.f, 0.5f, [g = Ref(group)](float a) { g->alpha = a; });
//
// Every tween has a duration, a delay, an easing (Linear unless set) and start, update and
// complete callbacks. A node tween reads its start value when it starts, after its delay,
// so a delayed tween sets off from wherever the node is then. The last step sets exactly
// the target. A tween with a target holds a Ref to it and ends quietly, with no further
// callbacks, once the target is destroyed. A tween whose target is null when it is made
// does nothing and its handle is not running.
//
// The handle is an id: copy it freely, keep it to cancel the tween or ask whether it is
// still running. Its setters do nothing once the tween has ended.
#pragma once

#include <functional>

#include "platform/core/math.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween_record.h"

namespace engine {

class Node;
class Object;

class Tween {
 public:
  Tween() = default;
  explicit Tween(TweenId id) : id_(id) {}

  // --- node tweens; durations and delays in seconds of game time ---
  static Tween Move(Node* node, const Vector3& to, float duration);  // world position
  static Tween MoveLocal(Node* node, const Vector3& to, float duration);
  // Along the shorter arc from the rotation at the start.
  static Tween Rotate(Node* node, const Quaternion& to, float duration);  // world rotation
  static Tween RotateLocal(Node* node, const Quaternion& to, float duration);
  // One Euler angle of the local rotation, from its value at the start (in [0, 360)) to
  // `toDegrees`, the other two kept. The angle runs straight from one number to the
  // other: from 30 to -60 turns 90 degrees back and ends reading 300.
  static Tween RotateX(Node* node, float toDegrees, float duration);
  static Tween RotateY(Node* node, float toDegrees, float duration);
  static Tween RotateZ(Node* node, float toDegrees, float duration);
  // By `degrees` (any amount: 720 spins twice) about `axis`, in the node's own frame with
  // selfSpace, else in world space.
  static Tween RotateBy(Node* node, const Vector3& axis, float degrees, float duration,
                        bool selfSpace = true);
  static Tween Scale(Node* node, const Vector3& to, float duration);  // local scale

  // --- plain values, handed to onValue after each step ---
  // Free: nothing ends them but their end, Cancel() or CancelAll(). Prefer the bound form
  // below whenever onValue touches an object.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  static Tween Value(const Vector2& from, const Vector2& to, float duration,
                     std::function<void(Vector2)> onValue);
  static Tween Value(const Vector3& from, const Vector3& to, float duration,
                     std::function<void(Vector3)> onValue);
  static Tween Value(const Color& from, const Color& to, float duration,
                     std::function<void(Color)> onValue);
  // Bound to `target` (a node, a component, any object): the tween is on that object (and,
  // for a component, on its node) for Cancel and IsTweening, and ends quietly when it is
  // gone. This is how tweens of things the tween library does not know (a canvas group's
  // alpha, an image's colour) are written.
  static Tween Value(Object* target, float from, float to, float duration,
                     std::function<void(float)> onValue);
  static Tween Value(Object* target, const Vector2& from, const Vector2& to, float duration,
                     std::function<void(Vector2)> onValue);
  static Tween Value(Object* target, const Vector3& from, const Vector3& to, float duration,
                     std::function<void(Vector3)> onValue);
  static Tween Value(Object* target, const Color& from, const Color& to, float duration,
                     std::function<void(Color)> onValue);

  // --- every tween of the current engine ---
  // Stops every tween on `target` (for a node also those bound to its components) without
  // their complete callbacks. Returns how many it stopped.
  static int Cancel(const Object* target);
  static bool IsTweening(const Object* target);
  static void CancelAll();
  static int RunningCount();

  // --- this tween ---
  Tween SetEase(Ease ease);
  // Seconds before it starts; only before it has started.
  Tween SetDelay(float seconds);
  Tween OnStart(std::function<void()> onStart);  // once, when the delay is over
  // After every step, with the eased progress: 0 at the start, 1 on the last step, past
  // both in between for back, elastic and spring.
  Tween OnUpdate(std::function<void(float)> onUpdate);
  Tween OnComplete(std::function<void()> onComplete);  // once, after the last step

  // From creation (delay included) until it completes, is cancelled or loses its target.
  bool IsRunning() const;
  // Stops it without its complete callback; nothing when it has ended.
  void Cancel();
  TweenId id() const { return id_; }
  friend bool operator==(const Tween&, const Tween&) = default;

 private:
  static Tween Make(TweenRecord record, Object* target, float duration);
  static Tween MakeNode(Node* node, TweenKind kind, const Vector4& to, float duration,
                        int axis = 0);
  TweenRecord* Find() const;

  TweenId id_ = 0;
};

}  // namespace engine
