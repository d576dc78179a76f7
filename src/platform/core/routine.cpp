/*
 * Turns what a routine awaits into a WaitState in its RoutineRecord, which the scheduler checks to
 * decide when to resume it. Nested routines share the root's record: entering one or returning
 * from it swaps the record's leaf and sets hop, so the scheduler's loop goes on with the other
 * frame. The record must be set on the root's promise before its first resume.
 */
#include "platform/core/routine.h"

#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    // Without a record there is no scheduler loop to go back to, so control passes straight to the
    // parent.
    if (!p.record) return p.parent;
    // Back to the scheduler, which resumes the parent: compilers do not always turn the
    // symmetric transfer into a jump (GCC without optimisation, or with ASan, does not).
    p.record->leaf = p.parent;
    p.record->hop = true;
    return std::noop_coroutine();
  }
  // Only a routine without a parent gets here. The scheduler reads the flag once resume() returns
  // and then destroys the frame.
  if (p.record) p.record->finished = true;
  return std::noop_coroutine();
}

// The exception stops here: a parent awaiting the failed routine resumes as if it had ended
// normally.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(std::string("Exception in a routine: ") + e.what());
  } catch (...) {
    Debug::LogException("Exception in a routine");
  }
  // The routine ends: its frame is at its final suspend point now.
}

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  RoutineRecord* r = promise->record;
  if (!r) return;
  RoutineScheduler* s = r->scheduler;
  // Seconds become a deadline on the scheduler's clock: 0.5 awaited at time 12 gives 12.5.
  if (wait.kind == WaitState::Kind::Seconds) wait.until += s->currentTime;
  if (wait.kind == WaitState::Kind::RealSeconds) wait.until += s->currentRealTime;
  r->wait.kind = wait.kind;
  r->wait.until = wait.until;
  r->wait.coroutineId = wait.coroutineId;
  // Skips the assignment when both are empty; otherwise it also clears a predicate left over from
  // an earlier wait.
  if (wait.predicate || r->wait.predicate) r->wait.predicate = std::move(wait.predicate);
  r->suspendedFrame = s->currentFrame;
}

std::coroutine_handle<> RoutineNestedAwaiter::await_suspend(
    std::coroutine_handle<Routine::promise_type> parent) noexcept {
  Routine::promise_type& cp = child.handle_.promise();
  cp.parent = parent;
  cp.record = parent.promise().record;
  if (!cp.record) return child.handle_;
  // The scheduler starts the child (see FinalAwaiter).
  cp.record->leaf = child.handle_;
  cp.record->hop = true;
  return std::noop_coroutine();
}

using Awaiter = Routine::promise_type::WaitAwaiter;
using Kind = WaitState::Kind;

Awaiter Routine::promise_type::await_transform(NextFrame) {
  return Awaiter{this, WaitState{Kind::NextFrame}};
}
Awaiter Routine::promise_type::await_transform(EndOfFrame) {
  return Awaiter{this, WaitState{Kind::EndOfFrame}};
}
Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
  WaitState s{Kind::Seconds};
  s.until = w.seconds;
  return Awaiter{this, std::move(s)};
}
Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
  WaitState s{Kind::RealSeconds};
  s.until = w.seconds;
  return Awaiter{this, std::move(s)};
}
Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  WaitState s{Kind::Until};
  s.predicate = std::move(w.predicate);
  return Awaiter{this, std::move(s)};
}
Awaiter Routine::promise_type::await_transform(WaitWhile w) {
  WaitState s{Kind::While};
  s.predicate = std::move(w.predicate);
  return Awaiter{this, std::move(s)};
}
Awaiter Routine::promise_type::await_transform(Coroutine c) {
  // An empty Coroutine has id 0, which no record carries, so this wait is over in the next frame.
  WaitState s{Kind::Coroutine};
  s.coroutineId = c.id();
  return Awaiter{this, std::move(s)};
}

}  // namespace engine
