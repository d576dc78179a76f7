/*
 * Converts one frame of raw backend events into touches, key and button states, and a single
 * pointer. PollInput first clears what lasts one frame, then feeds fingers to the tracker, and
 * only afterwards updates the physical mouse state, because MouseAsFinger compares against last
 * frame's. Button edges come last, from the states before and after.
 */
#include "platform/input/input_system.h"

#include "platform/core/engine.h"
#include "platform/input/scripted_input.h"

namespace engine {

InputSystem::InputSystem(std::unique_ptr<InputBackend> backend) : backend_(std::move(backend)) {}
InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Find() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSystem<InputSystem>() : nullptr;
}

InputSystem& InputSystem::Require() { return Engine::Get().GetOrAddSystem<InputSystem>(); }

// The input system owns the script; the returned reference is good only until another backend is
// set.
ScriptedInput& InputSystem::UseScripted() {
  auto script = std::make_unique<ScriptedInput>();
  ScriptedInput& ref = *script;
  Require().SetBackend(std::move(script));
  return ref;
}

void InputSystem::SetBackend(std::unique_ptr<InputBackend> backend) {
  // Everything held under the old backend is dropped with no release reported, so a key whose
  // release the new backend will never send cannot stay stuck.
  backend_ = std::move(backend);
  tracker_.Reset();
  held_.clear();
  down_.clear();
  up_.clear();
  mouseHeld_ = {};
  buttonHeld_ = buttonDown_ = buttonUp_ = {};
  gyro_ = Gyroscope{};
  touchScreen_ = false;
}

bool InputSystem::GetMouseButton(int button) const {
  return button >= 0 && button < kButtons && buttonHeld_[button];
}
bool InputSystem::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kButtons && buttonDown_[button];
}
bool InputSystem::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kButtons && buttonUp_[button];
}

void InputSystem::MouseAsFinger(const InputEvents& e, std::vector<InputEvents::Finger>& fingers) {
  using Finger = InputEvents::Finger;
  bool held = mouseHeld_[0];
  for (const InputEvents::Button& b : e.buttons) {
    // Only real changes pass: a repeated press adds nothing, while a press and release in one
    // frame yield both Down and Up.
    if (b.button != 0 || b.down == held) continue;
    held = b.down;
    fingers.push_back({b.down ? Finger::Down : Finger::Up, kMouseSource, 0, b.position});
  }
  if (held && e.mouseMoved) fingers.push_back({Finger::Move, kMouseSource, 0, e.mousePosition});
}

void InputSystem::PollInput() {
  down_.clear();
  up_.clear();
  buttonDown_ = buttonUp_ = {};
  // The backend appends, so last frame's events would be played again without this.
  events_.Clear();
  if (backend_) backend_->Poll(events_);
  const double now = Engine::Get().time().time;

  bool wasTouchScreen = touchScreen_;
  // Latches on: a single finger event is enough, and only SetBackend turns it off again.
  touchScreen_ = touchScreen_ || events_.touchScreen || !events_.fingers.empty();
  std::vector<InputEvents::Finger> fingers;
  if (touchScreen_ && !wasTouchScreen && mouseHeld_[0]) {
    // A touch screen turned up while the mouse finger was down: that touch is cut off.
    fingers.push_back({InputEvents::Finger::Cancel, kMouseSource, 0, mouse_});
  }
  if (!touchScreen_) MouseAsFinger(events_, fingers);
  fingers.insert(fingers.end(), events_.fingers.begin(), events_.fingers.end());
  tracker_.Update(fingers, now);

  for (const InputEvents::Key& k : events_.keys) {
    int code = static_cast<int>(k.key);
    if (k.down) {
      // A repeated press of a held key is not a new one. A key pressed and released in one frame
      // lands in both down_ and up_ but is not held.
      if (held_.insert(code).second) down_.insert(code);
    } else if (held_.erase(code)) {
      up_.insert(code);
    }
  }

  for (const InputEvents::Button& b : events_.buttons) {
    if (b.button < 0 || b.button >= kButtons) continue;
    mouseHeld_[b.button] = b.down;
    mouse_ = b.position;
  }
  if (events_.mouseMoved) mouse_ = events_.mousePosition;

  // The primary pointer: the mouse, or on a touch screen the first finger down.
  std::array<bool, kButtons> before = buttonHeld_;
  buttonHeld_ = mouseHeld_;
  pointer_ = mouse_;
  if (touchScreen_) {
    bool anyDown = false;
    for (const Touch& t : tracker_.touches()) {
      // A finger that has just lifted is still listed this frame but no longer holds the button.
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
      if (!anyDown) pointer_ = t.position;
      anyDown = true;
    }
    // On the frame the last finger lifts, the pointer stays at the touch instead of jumping back
    // to the mouse.
    if (!anyDown && !tracker_.touches().empty()) pointer_ = tracker_.touches().front().position;
    buttonHeld_[0] = buttonHeld_[0] || anyDown;
  }
  for (int i = 0; i < kButtons; ++i) {
    buttonDown_[i] = buttonHeld_[i] && !before[i];
    buttonUp_[i] = !buttonHeld_[i] && before[i];
  }
  // A button pressed and released within one frame still counts as pressed and released.
  std::array<bool, kButtons> state = before;
  // Replays the events from the earlier state, as comparing the ends misses a round trip: up,
  // down, up ends as it began, yet both edges are set here.
  for (const InputEvents::Button& b : events_.buttons) {
    if (b.button < 0 || b.button >= kButtons) continue;
    if (b.down && !state[b.button]) buttonDown_[b.button] = true;
    if (!b.down && state[b.button]) buttonUp_[b.button] = true;
    state[b.button] = b.down;
  }

  gyro_ = events_.gyro;
}

}  // namespace engine
