#include "platform/core/task.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace engine {

// A routine kept for a task that was created without starting.
struct Task::Pending {
  Routine routine;
  Ref<Component> owner;
  bool hasOwner = false;
};

namespace {
std::uint64_t StartDeferred(Routine routine, Component* owner) {
  // First step in the next frame; the task's routine outlives node deactivation.
  return Engine::Get().routines().Start(std::move(routine), owner, {}, true, false).id();
}
}  // namespace

Task::Task(Routine routine, bool autoStart, Component* owner) {
  if (autoStart) {
    id_ = StartDeferred(std::move(routine), owner);
  } else {
    pending_ = std::make_shared<Pending>();
    pending_->routine = std::move(routine);
    pending_->owner = owner;
    pending_->hasOwner = owner != nullptr;
  }
}

bool Task::Running() const {
  if (id_ == 0) return false;
  Engine* e = Engine::TryGet();
  return e && e->routines().IsRunning(id_);
}

void Task::Start() {
  if (id_ != 0 || !pending_ || !pending_->routine) return;
  if (pending_->hasOwner && !pending_->owner) return;  // the owner is gone
  id_ = StartDeferred(std::move(pending_->routine), pending_->owner.get());
  pending_.reset();
}

void Task::Stop() {
  if (id_ != 0) {
    if (Engine* e = Engine::TryGet()) e->routines().Stop(id_);
  }
  pending_.reset();
}

}  // namespace engine
