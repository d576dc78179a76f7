// Task: a handle over a routine. Created with autoStart, the routine's first step runs in
// the next frame and each later step after the wait the previous one returned. Stop()
// ends it at its current wait: Running is false at once and nothing after that wait
// runs. Stopping an ended or empty task does nothing. Copies share the same routine.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/routine.h"

namespace engine {

class Component;

class Task {
 public:
  Task() = default;
  // With an owner, the task also ends when the owner is destroyed (its routine may use
  // the owner), but not when the owner's node is only deactivated.
  explicit Task(Routine routine, bool autoStart = true, Component* owner = nullptr);

  bool Running() const;
  // Starts a task created without autoStart (first step in the next frame).
  void Start();
  void Stop();
  explicit operator bool() const { return id_ != 0 || pending_ != nullptr; }

 private:
  struct Pending;
  std::uint64_t id_ = 0;
  std::shared_ptr<Pending> pending_;
};

}  // namespace engine
