#include "platform/core/task.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace engine {

// The routine of a task created without starting, shared by every copy of the task so a
// copy sees the start and the stop of another.
struct Task::Pending {
  Routine routine;
  Ref<Component> owner;
  bool hasOwner = false;
  std::uint64_t id = 0;  // the routine's, once started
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
  const std::uint64_t id = pending_ ? pending_->id : id_;
  if (id == 0) return false;
  Engine* e = Engine::TryGet();
  return e && e->routines().IsRunning(id);
}

void Task::Start() {
  if (id_ != 0 || !pending_ || pending_->id != 0 || !pending_->routine) return;
  if (pending_->hasOwner && !pending_->owner) return;  // the owner is gone
  pending_->id = StartDeferred(std::move(pending_->routine), pending_->owner.get());
}

void Task::Stop() {
  const std::uint64_t id = pending_ ? pending_->id : id_;
  if (id != 0) {
    if (Engine* e = Engine::TryGet()) e->routines().Stop(id);
  }
  // Stopped before it started: no copy can start it any more.
  if (pending_) pending_->routine = Routine();
}

}  // namespace engine
