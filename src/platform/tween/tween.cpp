/*
 * Builds tween records from the factory calls and hands them to the current TweenSystem, while the
 * Tween handle keeps just an id. Each factory fills a TweenRecord with its kind and packed end
 * values, then goes through Make, which cleans the duration and binds the target before adding the
 * record. Setters look the record up by id on every call and do nothing when there is none, so
 * chaining on an empty handle is harmless. Starting a tween uses TweenSystem::Current(), whereas
 * lookups and cancels use TweenSystem::Find() and accept that no system exists.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/tween/tween_system.h"

namespace engine {

namespace {

// Negative, NaN and infinite times count as 0: a bad number from content ends the tween at
// once instead of freezing it.
float Seconds(float s) { return std::isfinite(s) && s > 0 ? s : 0.0f; }

// All value types share one Vector4 in the record, with unused components at 0: a Vector3 (1, 2,
// 3) becomes (1, 2, 3, 0). Quaternions go in as x, y, z, w, so whatever unpacks them must use that
// order.
Vector4 Pack(float v) { return {v, 0, 0, 0}; }
Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
Vector4 Pack(const Vector2& v) { return {v.x, v.y, 0, 0}; }
Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Value tweens know their start up front, so both ends are filled here. The kind must match T and
// the callback's argument, since it is what tells the packed types apart.
template <typename T, typename Fn>
TweenRecord ValueRecord(TweenKind kind, const T& from, const T& to, Fn&& onValue) {
  TweenRecord r;
  r.kind = kind;
  r.from = Pack(from);
  r.to = Pack(to);
  r.sink = std::forward<Fn>(onValue);
  return r;
}

}  // namespace

Tween Tween::Make(TweenRecord record, Object* target, float duration) {
  record.duration = Seconds(duration);
  if (target) {
    record.bound = true;
    record.target = target;
    // For a component the target stays the component, but the owner becomes its node; any other
    // object is its own owner.
    auto* component = dynamic_cast<Component*>(target);
    record.owner = component ? static_cast<Object*>(component->node()) : target;
  }
  return Tween(TweenSystem::Current().Add(std::move(record)));
}

// Only the end value is stored; `from` is left at its default because the node's starting pose is
// not read here. A null node adds no record and gives an empty handle.
Tween Tween::MakeNode(Node* node, TweenKind kind, const Vector4& to, float duration, int axis) {
  if (!node) return Tween();
  TweenRecord r;
  r.kind = kind;
  r.to = to;
  r.axis = static_cast<std::uint8_t>(axis);
  return Make(std::move(r), node, duration);
}

Tween Tween::Move(Node* node, const Vector3& to, float duration) {
  return MakeNode(node, TweenKind::Position, Pack(to), duration);
}

Tween Tween::MoveLocal(Node* node, const Vector3& to, float duration) {
  return MakeNode(node, TweenKind::LocalPosition, Pack(to), duration);
}

Tween Tween::Rotate(Node* node, const Quaternion& to, float duration) {
  // Rotations need unit length, so a quaternion with x, y, z, w of (0, 0, 0, 2) is stored as (0,
  // 0, 0, 1).
  return MakeNode(node, TweenKind::Rotation, Pack(glm::normalize(to)), duration);
}

Tween Tween::RotateLocal(Node* node, const Quaternion& to, float duration) {
  return MakeNode(node, TweenKind::LocalRotation, Pack(glm::normalize(to)), duration);
}

Tween Tween::RotateX(Node* node, float toDegrees, float duration) {
  // The angle travels in to.x whichever axis turns; the last argument picks it, 0 for x, 1 for y,
  // 2 for z. RotateY to 90 stores (90, 0, 0, 0) with axis 1.
  return MakeNode(node, TweenKind::LocalEulerAxis, {toDegrees, 0, 0, 0}, duration, 0);
}

Tween Tween::RotateY(Node* node, float toDegrees, float duration) {
  return MakeNode(node, TweenKind::LocalEulerAxis, {toDegrees, 0, 0, 0}, duration, 1);
}

Tween Tween::RotateZ(Node* node, float toDegrees, float duration) {
  return MakeNode(node, TweenKind::LocalEulerAxis, {toDegrees, 0, 0, 0}, duration, 2);
}

Tween Tween::RotateBy(Node* node, const Vector3& axis, float degrees, float duration,
                      bool selfSpace) {
  if (!node) return Tween();
  TweenRecord r;
  r.kind = selfSpace ? TweenKind::RotateBySelf : TweenKind::RotateByWorld;
  const float length = glm::length(axis);
  // Rejects zero, NaN and infinite axes before the division; an axis of (0, 0, 5) becomes (0, 0,
  // 1).
  if (std::isfinite(length) && length > 1e-6f) {
    r.extra = axis / length;
    r.to.x = degrees;
  } else {
    // Keeps the game going: the tween runs its time and callbacks without turning.
    Debug::LogError("Tween::RotateBy: the axis has no direction; the node will not turn", node);
    r.extra = math::Up;
    r.to.x = 0;
  }
  return Make(std::move(r), node, duration);
}

Tween Tween::Scale(Node* node, const Vector3& to, float duration) {
  return MakeNode(node, TweenKind::LocalScale, Pack(to), duration);
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  return Make(ValueRecord(TweenKind::Float, from, to, std::move(onValue)), nullptr, duration);
}

Tween Tween::Value(const Vector2& from, const Vector2& to, float duration,
                   std::function<void(Vector2)> onValue) {
  return Make(ValueRecord(TweenKind::Vector2, from, to, std::move(onValue)), nullptr, duration);
}

Tween Tween::Value(const Vector3& from, const Vector3& to, float duration,
                   std::function<void(Vector3)> onValue) {
  return Make(ValueRecord(TweenKind::Vector3, from, to, std::move(onValue)), nullptr, duration);
}

Tween Tween::Value(const Color& from, const Color& to, float duration,
                   std::function<void(Color)> onValue) {
  return Make(ValueRecord(TweenKind::Color, from, to, std::move(onValue)), nullptr, duration);
}

Tween Tween::Value(Object* target, float from, float to, float duration,
                   std::function<void(float)> onValue) {
  // Make reads a null target as "not bound", so without this return the tween would run with no
  // object to tie it to.
  if (!target) return Tween();
  return Make(ValueRecord(TweenKind::Float, from, to, std::move(onValue)), target, duration);
}

Tween Tween::Value(Object* target, const Vector2& from, const Vector2& to, float duration,
                   std::function<void(Vector2)> onValue) {
  if (!target) return Tween();
  return Make(ValueRecord(TweenKind::Vector2, from, to, std::move(onValue)), target, duration);
}

Tween Tween::Value(Object* target, const Vector3& from, const Vector3& to, float duration,
                   std::function<void(Vector3)> onValue) {
  if (!target) return Tween();
  return Make(ValueRecord(TweenKind::Vector3, from, to, std::move(onValue)), target, duration);
}

Tween Tween::Value(Object* target, const Color& from, const Color& to, float duration,
                   std::function<void(Color)> onValue) {
  if (!target) return Tween();
  return Make(ValueRecord(TweenKind::Color, from, to, std::move(onValue)), target, duration);
}

int Tween::Cancel(const Object* target) {
  TweenSystem* system = TweenSystem::Find();
  return system ? system->Cancel(target) : 0;
}

bool Tween::IsTweening(const Object* target) {
  TweenSystem* system = TweenSystem::Find();
  return system && system->IsTweening(target);
}

void Tween::CancelAll() {
  if (TweenSystem* system = TweenSystem::Find()) system->CancelAll();
}

int Tween::RunningCount() {
  TweenSystem* system = TweenSystem::Find();
  return system ? system->RunningCount() : 0;
}

// An id of 0 is the empty handle and never reaches the system. Use the pointer at once and look it
// up again next time, as the setters do.
TweenRecord* Tween::Find() const {
  TweenSystem* system = id_ ? TweenSystem::Find() : nullptr;
  return system ? system->Get(id_) : nullptr;
}

Tween Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Find()) r->ease = ease;
  return *this;
}

Tween Tween::SetDelay(float seconds) {
  // Once the tween has started, a new delay is silently ignored; before that, a delay of -2 is
  // stored as 0.
  if (TweenRecord* r = Find(); r && !r->started) r->delay = Seconds(seconds);
  return *this;
}

Tween Tween::OnStart(std::function<void()> onStart) {
  if (TweenRecord* r = Find(); r && !r->started) r->Callbacks().onStart = std::move(onStart);
  return *this;
}

Tween Tween::OnUpdate(std::function<void(float)> onUpdate) {
  if (TweenRecord* r = Find()) r->Callbacks().onUpdate = std::move(onUpdate);
  return *this;
}

Tween Tween::OnComplete(std::function<void()> onComplete) {
  // Unlike OnStart, this is accepted after the start too, and a second call replaces the first
  // callback.
  if (TweenRecord* r = Find()) r->Callbacks().onComplete = std::move(onComplete);
  return *this;
}

bool Tween::IsRunning() const {
  TweenSystem* system = id_ ? TweenSystem::Find() : nullptr;
  return system && system->IsRunning(id_);
}

void Tween::Cancel() {
  if (TweenSystem* system = id_ ? TweenSystem::Find() : nullptr) system->Cancel(id_);
}

}  // namespace engine
