// The runner of every tween of one engine: an engine system that advances them each frame
// on game time, after routines. Made on first use by the first tween of an engine.
//
// Callbacks may start and cancel tweens (their own included) while the runner walks them:
// tweens made during a pass wait for the next one, and cancelled ones are only marked and
// dropped after the pass, so nothing moves under the walk. A steady set of tweens makes no
// allocation per frame.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/tween/tween_record.h"

namespace engine {

class Object;

class TweenSystem : public EngineSystem {
 public:
  TweenSystem() = default;
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The current engine's runner, added to it when it has none.
  static TweenSystem& Current();
  // The current engine's runner, or null when there is no engine or it has made no tween.
  static TweenSystem* Find();

  // Takes a new tween (its id is assigned here) and returns its id. It advances from the
  // next pass on.
  TweenId Add(TweenRecord record);
  // A tween that has not ended, or null. The pointer is good until the next Add.
  TweenRecord* Get(TweenId id);
  const TweenRecord* Get(TweenId id) const;
  // Not completed, not cancelled, and its target (if it has one) still there.
  bool IsRunning(TweenId id) const;

  // Cancelling runs no complete callback.
  void Cancel(TweenId id);
  // Every tween on `target`: those whose target it is, and for a node also those on its
  // components. Returns how many were running.
  int Cancel(const Object* target);
  bool IsTweening(const Object* target) const;
  void CancelAll();
  int RunningCount() const;

  void Animate(float deltaTime) override;

 private:
  void Step(TweenRecord& r, float deltaTime);
  void Finish(TweenRecord& r);
  bool Alive(const TweenRecord& r) const;
  static bool IsOn(const TweenRecord& r, const Object* target);

  std::vector<TweenRecord> records_;  // by id, ascending
  std::vector<TweenRecord> pending_;  // made during a pass, by id, ascending
  std::size_t finishedCount_ = 0;     // finished records not yet dropped
  bool animating_ = false;
};

}  // namespace engine
