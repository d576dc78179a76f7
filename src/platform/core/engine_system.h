// A facility that plugs into the frame loop (physics, input, tweens, rendering, audio)
// without the core knowing it. Systems run in the order of their priority (lower first),
// then of registration.
#pragma once

namespace engine {

class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int Priority() const { return 0; }
  // Step 1: poll devices, update touches, deliver gesture events.
  virtual void PollInput() {}
  // Step 2, after every FixedUpdate of one fixed step (the physics step and its contacts).
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  // Step 5: tweens and other animation on game time.
  virtual void Animate(float /*deltaTime*/) {}
  // Step 7: draw.
  virtual void Render() {}
  // Step 8, after deferred destroys: work that must see the final state of the frame.
  virtual void EndOfFrame() {}
  // A scene's nodes are about to be destroyed by a scene switch.
  virtual void SceneUnloading(Scene&) {}
};

}  // namespace engine
