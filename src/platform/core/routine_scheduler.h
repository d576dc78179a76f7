// Keeps every running routine, resumes each when its wait is over, and stops them when
// their owner goes away. One per Engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {

class Component;

class RoutineScheduler;

struct RoutineRecord {
  RoutineScheduler* scheduler = nullptr;
  std::uint64_t id = 0;
  Routine root;
  std::coroutine_handle<> leaf;  // the innermost frame that waits
  // Set when the routine entered or left a nested routine without waiting: the scheduler
  // resumes the new leaf at once, in a loop, so a long chain does not grow the stack.
  bool hop = false;
  Ref<Component> owner;
  bool hasOwner = false;
  bool stopWithNode = true;  // stops when the owner's node becomes inactive
  std::string name;
  WaitState wait;
  std::uint64_t suspendedFrame = 0;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait, or with deferFirstStep only from the
  // next frame on. The owner, when given, ends the routine by going away.
  Coroutine Start(Routine routine, Component* owner, std::string name, bool deferFirstStep,
                  bool stopWithNode);
  void Stop(std::uint64_t id);
  void StopAll(const Component* owner);
  void StopOnInactive(const Component* owner);
  void StopByName(const Component* owner, std::string_view name);
  bool IsRunning(std::uint64_t id) const;
  std::size_t RunningCount() const;
  std::size_t CountOwnedBy(const Component* owner) const;

  // Step 4 of a frame: every routine whose wait is over (never one that suspended this frame).
  void ResumeDue(std::uint64_t frame, double time, double realTime);
  // Step 8: routines waiting for the end of the frame.
  void ResumeEndOfFrame(std::uint64_t frame);
  void Clear();

  // Used by the awaiters: the frame and clocks of the moment a routine suspends.
  std::uint64_t currentFrame = 0;
  double currentTime = 0;
  double currentRealTime = 0;

 private:
  RoutineRecord* Find(std::uint64_t id) const;
  void Resume(RoutineRecord& r);
  void Retire(RoutineRecord& r);
  void Compact();

  std::vector<std::unique_ptr<RoutineRecord>> records_;
  std::uint64_t nextId_ = 1;
  std::size_t retired_ = 0;
};

}  // namespace engine
