#include "platform/tween/tween_system.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/node.h"

namespace engine {

namespace {

// Ids are unique across engines, so a handle kept from one test's engine never finds a
// tween of the next one.
TweenId g_nextId = 1;

// Sums of float frame times drift from the exact total by about 1e-8 of it per frame; a
// tween ends on the frame whose sum reaches its end within this share of the time.
constexpr double kRelativeSlack = 1e-6;
double Slack(double seconds) { return kRelativeSlack * std::max(1.0, seconds); }

Vector3 Xyz(const Vector4& v) { return {v.x, v.y, v.z}; }
Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Rotation(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Color ColorOf(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Transform tweens always target a node; value tweens may target anything.
Node* NodeOf(const TweenRecord& r, Object* target) {
  return r.kind < TweenKind::Float ? static_cast<Node*>(target) : nullptr;
}

template <typename Records>
auto FindIn(Records& records, TweenId id) -> decltype(records.data()) {
  auto it = std::lower_bound(records.begin(), records.end(), id,
                             [](const TweenRecord& r, TweenId value) { return r.id < value; });
  return it != records.end() && it->id == id ? &*it : nullptr;
}

// Reads the start of a transform tween: tweens take the node as it is when they start,
// not when they are made.
void CaptureStart(TweenRecord& r, Object* target) {
  Node* node = NodeOf(r, target);
  switch (r.kind) {
    case TweenKind::Position:
      r.from = Pack(node->position());
      break;
    case TweenKind::LocalPosition:
      r.from = Pack(node->localPosition());
      break;
    case TweenKind::Rotation:
    case TweenKind::RotateByWorld:
      r.from = Pack(node->rotation());
      break;
    case TweenKind::LocalRotation:
    case TweenKind::RotateBySelf:
      r.from = Pack(node->localRotation());
      break;
    case TweenKind::LocalEulerAxis:
      r.extra = node->localEulerAngles();
      r.from.x = r.extra[r.axis];
      break;
    case TweenKind::LocalScale:
      r.from = Pack(node->localScale());
      break;
    case TweenKind::Float:
    case TweenKind::Vector2:
    case TweenKind::Vector3:
    case TweenKind::Color:
      break;  // given when made
  }
}

// Sets the value at eased progress e; on the last step exactly the target.
void Apply(TweenRecord& r, Object* target, float e, bool last) {
  Node* node = NodeOf(r, target);
  const Vector4 value = last ? r.to : r.from + (r.to - r.from) * e;
  switch (r.kind) {
    case TweenKind::Position:
      node->SetPosition(Xyz(value));
      break;
    case TweenKind::LocalPosition:
      node->SetLocalPosition(Xyz(value));
      break;
    case TweenKind::LocalScale:
      node->SetLocalScale(Xyz(value));
      break;
    case TweenKind::Rotation:
      node->SetRotation(last ? Rotation(r.to) : math::Slerp(Rotation(r.from), Rotation(r.to), e));
      break;
    case TweenKind::LocalRotation:
      node->SetLocalRotation(last ? Rotation(r.to)
                                  : math::Slerp(Rotation(r.from), Rotation(r.to), e));
      break;
    case TweenKind::LocalEulerAxis: {
      Vector3 angles = r.extra;
      angles[r.axis] = value.x;
      node->SetLocalEulerAngles(angles);
      break;
    }
    case TweenKind::RotateBySelf: {
      const float degrees = last ? r.to.x : r.to.x * e;
      node->SetLocalRotation(Rotation(r.from) * math::AngleAxis(degrees, r.extra));
      break;
    }
    case TweenKind::RotateByWorld: {
      const float degrees = last ? r.to.x : r.to.x * e;
      node->SetRotation(math::AngleAxis(degrees, r.extra) * Rotation(r.from));
      break;
    }
    case TweenKind::Float:
      if (auto* f = std::get_if<std::function<void(float)>>(&r.sink)) (*f)(value.x);
      break;
    case TweenKind::Vector2:
      if (auto* f = std::get_if<std::function<void(Vector2)>>(&r.sink))
        (*f)(Vector2(value.x, value.y));
      break;
    case TweenKind::Vector3:
      if (auto* f = std::get_if<std::function<void(Vector3)>>(&r.sink)) (*f)(Xyz(value));
      break;
    case TweenKind::Color:
      if (auto* f = std::get_if<std::function<void(Color)>>(&r.sink)) (*f)(ColorOf(value));
      break;
  }
}

}  // namespace

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Current() { return Engine::Get().GetOrAddSystem<TweenSystem>(); }

TweenSystem* TweenSystem::Find() {
  Engine* engine = Engine::TryGet();
  return engine ? engine->GetSystem<TweenSystem>() : nullptr;
}

TweenId TweenSystem::Add(TweenRecord record) {
  record.id = g_nextId++;
  record.started = false;
  record.finished = false;
  record.elapsed = 0;
  const TweenId id = record.id;
  (animating_ ? pending_ : records_).push_back(std::move(record));
  return id;
}

TweenRecord* TweenSystem::Get(TweenId id) {
  return const_cast<TweenRecord*>(std::as_const(*this).Get(id));
}

const TweenRecord* TweenSystem::Get(TweenId id) const {
  if (id == 0) return nullptr;
  const TweenRecord* r = FindIn(records_, id);
  if (!r) r = FindIn(pending_, id);
  return r && !r->finished ? r : nullptr;
}

bool TweenSystem::IsRunning(TweenId id) const {
  const TweenRecord* r = Get(id);
  return r && Alive(*r);
}

bool TweenSystem::Alive(const TweenRecord& r) const {
  return !r.finished && (!r.bound || r.target.get() != nullptr);
}

bool TweenSystem::IsOn(const TweenRecord& r, const Object* target) {
  if (!r.bound || target == nullptr) return false;
  return r.target.get() == target || r.owner.get() == target;
}

void TweenSystem::Finish(TweenRecord& r) {
  if (r.finished) return;
  r.finished = true;
  ++finishedCount_;
}

void TweenSystem::Cancel(TweenId id) {
  if (TweenRecord* r = Get(id)) Finish(*r);
}

int TweenSystem::Cancel(const Object* target) {
  int count = 0;
  for (auto* list : {&records_, &pending_})
    for (TweenRecord& r : *list)
      if (!r.finished && IsOn(r, target)) {
        Finish(r);
        ++count;
      }
  return count;
}

bool TweenSystem::IsTweening(const Object* target) const {
  for (const auto* list : {&records_, &pending_})
    for (const TweenRecord& r : *list)
      if (!r.finished && IsOn(r, target)) return true;
  return false;
}

void TweenSystem::CancelAll() {
  for (auto* list : {&records_, &pending_})
    for (TweenRecord& r : *list) Finish(r);
}

int TweenSystem::RunningCount() const {
  int count = 0;
  for (const auto* list : {&records_, &pending_})
    for (const TweenRecord& r : *list) count += Alive(r) ? 1 : 0;
  return count;
}

void TweenSystem::Animate(float deltaTime) {
  animating_ = true;
  // records_ does not grow during the pass (new tweens go to pending_), so references into
  // it stay good across callbacks.
  for (TweenRecord& r : records_) Step(r, deltaTime);
  animating_ = false;

  if (finishedCount_ > 0) {
    std::erase_if(records_, [](const TweenRecord& r) { return r.finished; });
    std::erase_if(pending_, [](const TweenRecord& r) { return r.finished; });
    finishedCount_ = 0;
  }
  if (!pending_.empty()) {
    records_.insert(records_.end(), std::make_move_iterator(pending_.begin()),
                    std::make_move_iterator(pending_.end()));
    pending_.clear();
  }
}

void TweenSystem::Step(TweenRecord& r, float deltaTime) {
  if (r.finished) return;
  Object* target = nullptr;
  // A callback may destroy the target or cancel this tween; after each one the tween
  // goes on only when both are still there.
  auto stillOn = [&] {
    if (r.finished) return false;
    if (!r.bound) return true;
    target = r.target.get();
    if (target) return true;
    Finish(r);
    return false;
  };
  if (!stillOn()) return;
  // The callbacks live on the heap and are not freed during a pass, so this stays good
  // across callbacks that start or cancel tweens.
  TweenCallbacks* callbacks = r.callbacks.get();

  r.elapsed += deltaTime;
  if (!r.started) {
    if (r.elapsed + Slack(r.delay) < r.delay) return;
    r.started = true;
    if (r.bound) CaptureStart(r, target);
    if (callbacks && callbacks->onStart) {
      // Moved out: it runs once.
      auto onStart = std::move(callbacks->onStart);
      callbacks->onStart = nullptr;
      onStart();
      if (!stillOn()) return;
    }
  }

  const double end = static_cast<double>(r.delay) + r.duration;
  const bool last = r.elapsed + Slack(end) >= end;
  float eased = 1.0f;
  if (!last) {
    const double progress = (r.elapsed - r.delay) / r.duration;
    eased = Evaluate(r.ease, static_cast<float>(progress));
  }
  Apply(r, target, eased, last);

  if (callbacks && callbacks->onUpdate) {
    if (!stillOn()) return;
    // Moved out while it runs, so a callback that sets a new one through its handle does
    // not destroy the running one.
    auto onUpdate = std::move(callbacks->onUpdate);
    callbacks->onUpdate = nullptr;
    onUpdate(eased);
    if (!callbacks->onUpdate) callbacks->onUpdate = std::move(onUpdate);
  }
  if (!last || !stillOn()) return;
  Finish(r);
  if (callbacks && callbacks->onComplete) {
    auto onComplete = std::move(callbacks->onComplete);
    callbacks->onComplete = nullptr;
    onComplete();
  }
}

}  // namespace engine
