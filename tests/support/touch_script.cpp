/*
 * Plays scripted touches and keys into a test world by queueing them on the engine's scripted
 * input and then running as many frames as are pending. Each action ends in Flush, so its frames
 * have already run when the call returns and a test can check the outcome at once. Tap and the
 * multi-finger calls queue all their steps first and flush once.
 */
#include "support/touch_script.h"

#include "platform/input/input_system.h"

namespace test {

TouchScript::TouchScript(TestWorld& world)
    : world_(world), input_(&engine::InputSystem::UseScripted()) {}

// The pending count is taken before the frames run, so one call covers just what is queued at that
// moment.
void TouchScript::Flush() { world_.RunFrames(input_->pendingFrames()); }

void TouchScript::Touch(const engine::Vector2& position, int finger) {
  input_->Touch(position, finger);
  Flush();
}

void TouchScript::Drag(const std::vector<engine::Vector2>& path, int frames, int finger) {
  input_->Drag(path, frames, finger);
  Flush();
}

void TouchScript::Hold(int frames, int finger) {
  input_->Hold(frames, finger);
  Flush();
}

void TouchScript::Release(int finger) {
  input_->Release(finger);
  Flush();
}

void TouchScript::Cancel(int finger) {
  input_->Cancel(finger);
  Flush();
}

void TouchScript::Tap(const engine::Vector2& position, int heldFrames, int finger) {
  input_->Touch(position, finger);
  input_->Hold(heldFrames, finger);
  input_->Release(finger);
  Flush();
}

void TouchScript::Key(engine::KeyCode key) {
  input_->Key(key);
  Flush();
}

void TouchScript::TouchAll(const std::vector<Finger>& fingers) {
  for (const Finger& f : fingers) input_->Touch(f.position, f.finger);
  Flush();
}

void TouchScript::ReleaseAll(const std::vector<int>& fingers) {
  for (int f : fingers) input_->Release(f);
  Flush();
}

}  // namespace test
