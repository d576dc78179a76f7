#include "platform/core/routine_scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/node.h"

namespace engine {

namespace {
// Waits on game time compare with this slack so that 50 steps of 0.02 s reach 1 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

Coroutine RoutineScheduler::Start(Routine routine, Component* owner, std::string name,
                                  bool deferFirstStep, bool stopWithNode) {
  if (!routine) return Coroutine();
  auto rec = std::make_unique<RoutineRecord>();
  rec->scheduler = this;
  rec->id = nextId_++;
  rec->root = std::move(routine);
  rec->leaf = rec->root.handle();
  rec->root.handle().promise().record = rec.get();
  rec->owner = owner;
  rec->hasOwner = owner != nullptr;
  rec->stopWithNode = stopWithNode;
  rec->name = std::move(name);
  RoutineRecord* r = rec.get();
  records_.push_back(std::move(rec));
  Coroutine handle(r->id);
  if (deferFirstStep) {
    r->wait = WaitState{WaitState::Kind::NextFrame};
    r->suspendedFrame = currentFrame;
  } else {
    Resume(*r);
  }
  return handle;
}

RoutineRecord* RoutineScheduler::Find(std::uint64_t id) const {
  // Records are kept in start order, so ids ascend: binary search.
  auto it = std::lower_bound(records_.begin(), records_.end(), id,
                             [](const auto& r, std::uint64_t v) { return r->id < v; });
  if (it == records_.end() || (*it)->id != id) return nullptr;
  return it->get();
}

void RoutineScheduler::Resume(RoutineRecord& r) {
  if (r.finished || r.stopped) return;
  r.running = true;
  // Only the kind: the next wait overwrites the rest, and resetting a std::function on
  // every resume is most of a resume's cost.
  r.wait.kind = WaitState::Kind::None;
  // Entering or leaving a nested routine comes back here rather than nesting calls.
  do {
    r.hop = false;
    r.leaf.resume();
  } while (r.hop && !r.stopped);
  r.running = false;
  if (r.finished || r.stopped) Retire(r);
}

void RoutineScheduler::Retire(RoutineRecord& r) {
  if (r.running) {
    // Stopped from inside itself: the frame goes when the routine next suspends.
    r.stopped = true;
    return;
  }
  if (!r.root) return;
  r.stopped = true;
  r.root = Routine();  // destroys the frame (and any nested frames it holds)
  r.leaf = {};
  ++retired_;
}

void RoutineScheduler::Stop(std::uint64_t id) {
  if (RoutineRecord* r = Find(id)) Retire(*r);
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& r : records_)
    if (r->hasOwner && r->owner.get() == owner) Retire(*r);
}

void RoutineScheduler::StopOnInactive(const Component* owner) {
  for (auto& r : records_)
    if (r->hasOwner && r->stopWithNode && r->owner.get() == owner) Retire(*r);
}

void RoutineScheduler::StopByName(const Component* owner, std::string_view name) {
  for (auto& r : records_)
    if (r->hasOwner && r->owner.get() == owner && r->name == name) Retire(*r);
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
  const RoutineRecord* r = Find(id);
  return r && !r->finished && !r->stopped;
}

std::size_t RoutineScheduler::RunningCount() const {
  return std::count_if(records_.begin(), records_.end(),
                       [](const auto& r) { return !r->finished && !r->stopped; });
}

std::size_t RoutineScheduler::CountOwnedBy(const Component* owner) const {
  return std::count_if(records_.begin(), records_.end(), [owner](const auto& r) {
    return !r->finished && !r->stopped && r->hasOwner && r->owner.get() == owner;
  });
}

void RoutineScheduler::ResumeDue(std::uint64_t frame, double time, double realTime) {
  currentFrame = frame;
  currentTime = time;
  currentRealTime = realTime;
  using Kind = WaitState::Kind;
  const std::size_t count = records_.size();  // routines started during this pass wait
  for (std::size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *records_[i];
    if (r.finished || r.stopped) continue;
    if (r.hasOwner && !r.owner) {
      Retire(r);
      continue;
    }
    if (r.suspendedFrame >= frame) continue;
    bool due = false;
    switch (r.wait.kind) {
      case Kind::None:
      case Kind::NextFrame:
        due = true;
        break;
      case Kind::EndOfFrame:
        due = false;
        break;
      case Kind::Seconds:
        due = time + kTimeSlack >= r.wait.until;
        break;
      case Kind::RealSeconds:
        due = realTime + kTimeSlack >= r.wait.until;
        break;
      case Kind::Until:
        due = r.wait.predicate && r.wait.predicate();
        break;
      case Kind::While:
        due = !r.wait.predicate || !r.wait.predicate();
        break;
      case Kind::Coroutine:
        due = !IsRunning(r.wait.coroutineId);
        break;
    }
    // The predicate may have stopped this routine or destroyed its owner.
    if (due && !r.stopped && !(r.hasOwner && !r.owner)) Resume(r);
  }
  // A routine waiting for another one resumes in the frame that one ends, also when the
  // other comes later in the list (it was started by the waiting routine, as a rule).
  for (bool resumed = true; resumed;) {
    resumed = false;
    for (std::size_t i = 0; i < count; ++i) {
      RoutineRecord& r = *records_[i];
      if (r.finished || r.stopped || r.wait.kind != Kind::Coroutine) continue;
      if (r.suspendedFrame >= frame || (r.hasOwner && !r.owner)) continue;
      if (IsRunning(r.wait.coroutineId)) continue;
      Resume(r);
      resumed = true;
    }
  }
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame(std::uint64_t frame) {
  currentFrame = frame;
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *records_[i];
    if (r.finished || r.stopped || r.wait.kind != WaitState::Kind::EndOfFrame) continue;
    if (r.hasOwner && !r.owner) {
      Retire(r);
      continue;
    }
    Resume(r);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (retired_ < 64 && retired_ * 4 < records_.size()) return;
  std::erase_if(records_, [](const auto& r) { return !r->root && !r->running; });
  retired_ = 0;
}

void RoutineScheduler::Clear() {
  // Destroying a frame can run destructors that stop other routines: take them out first.
  auto records = std::move(records_);
  records_.clear();
  for (auto& r : records) {
    r->stopped = true;
    r->root = Routine();
  }
  retired_ = 0;
}

}  // namespace engine
