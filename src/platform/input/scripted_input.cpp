/*
 * Queues input ahead of time and hands out one frame of it per Poll. Each finger consumes one step
 * per poll from its own queue, and keys one batch per poll, while mouse events are flushed whole
 * at the next one. Fingers remember where their queued steps end, so Hold, Release and Cancel need
 * no position.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace engine {

void ScriptedInput::Touch(const Vector2& position, int finger) {
  FingerScript& f = fingers_[finger];
  f.steps.push_back({Step::Down, position});
  f.last = position;
}

void ScriptedInput::Move(const Vector2& position, int finger) {
  FingerScript& f = fingers_[finger];
  f.steps.push_back({Step::Move, position});
  f.last = position;
}

void ScriptedInput::Drag(const std::vector<Vector2>& path, int frames, int finger) {
  // Queues nothing for such input; path.back() below also needs at least one point.
  if (path.empty() || frames <= 0) return;
  std::vector<float> lengths{0};
  for (std::size_t i = 1; i < path.size(); ++i)
    lengths.push_back(lengths.back() + glm::distance(path[i - 1], path[i]));
  const float total = lengths.back();
  // For (0,0), (100,0), (100,100) over 4 frames, lengths is 0, 100, 200. Frame 1 is 50 along,
  // halfway down the first segment: (50,0). Frame 3 is 150 along, halfway down the second:
  // (100,50).
  for (int k = 1; k <= frames; ++k) {
    float along = total * static_cast<float>(k) / static_cast<float>(frames);
    Vector2 p = path.back();
    for (std::size_t i = 1; i < path.size(); ++i) {
      if (along > lengths[i] && i + 1 < path.size()) continue;
      float seg = lengths[i] - lengths[i - 1];
      // A segment between equal points has no length to divide by, so its end is taken.
      float t = seg > 0 ? std::clamp((along - lengths[i - 1]) / seg, 0.0f, 1.0f) : 1.0f;
      p = path[i - 1] + (path[i] - path[i - 1]) * t;
      break;
    }
    Move(p, finger);
  }
}

void ScriptedInput::Hold(int frames, int finger) {
  FingerScript& f = fingers_[finger];
  // A Wait step sends no event but uses up a frame, which delays the steps queued after it.
  for (int i = 0; i < frames; ++i) f.steps.push_back({Step::Wait, f.last});
}

void ScriptedInput::Release(int finger) {
  FingerScript& f = fingers_[finger];
  f.steps.push_back({Step::Up, f.last});
}

void ScriptedInput::Cancel(int finger) {
  FingerScript& f = fingers_[finger];
  f.steps.push_back({Step::Cancel, f.last});
}

void ScriptedInput::KeyDown(KeyCode key) {
  if (keys_.empty()) keys_.emplace_back();
  keys_[0].push_back({key, true});
}

void ScriptedInput::KeyUp(KeyCode key) {
  if (keys_.empty()) keys_.emplace_back();
  keys_[0].push_back({key, false});
}

// Keys are not queued behind one another: two calls before a poll press both keys in the same
// frame and release both in the next.
void ScriptedInput::Key(KeyCode key) {
  while (keys_.size() < 2) keys_.emplace_back();
  keys_[0].push_back({key, true});
  keys_[1].push_back({key, false});
}

void ScriptedInput::MouseMove(const Vector2& position) {
  mouseMoved_ = true;
  mouse_ = position;
}

void ScriptedInput::MouseButton(int button, bool down, const Vector2& position) {
  buttons_.push_back({button, down, position});
}

void ScriptedInput::SetGyro(const Vector3& rate) {
  gyro_.enabled = true;
  gyro_.rotationRate = rate;
  gyro_.rotationRateUnbiased = rate;
}

// The longest queue counts, not the sum, since they play side by side: 5 finger steps and 2 key
// batches make 5 frames.
int ScriptedInput::pendingFrames() const {
  std::size_t n = keys_.size();
  for (const auto& [id, f] : fingers_) n = std::max(n, f.steps.size());
  if (!buttons_.empty() || mouseMoved_) n = std::max<std::size_t>(n, 1);
  return static_cast<int>(n);
}

void ScriptedInput::Poll(InputEvents& events) {
  using Finger = InputEvents::Finger;
  for (auto& [id, f] : fingers_) {
    if (f.steps.empty()) continue;
    Step s = f.steps.front();
    f.steps.pop_front();
    switch (s.kind) {
      case Step::Down:
        // The finger number serves both as the source and as the id asked for.
        events.fingers.push_back({Finger::Down, id, id, s.position});
        break;
      case Step::Move:
        events.fingers.push_back({Finger::Move, id, id, s.position});
        break;
      case Step::Up:
        events.fingers.push_back({Finger::Up, id, id, s.position});
        break;
      case Step::Cancel:
        events.fingers.push_back({Finger::Cancel, id, id, s.position});
        break;
      case Step::Wait:
        break;
    }
  }
  if (!keys_.empty()) {
    events.keys = std::move(keys_.front());
    keys_.pop_front();
  }
  events.buttons = std::move(buttons_);
  buttons_.clear();
  events.mouseMoved = mouseMoved_;
  events.mousePosition = mouse_;
  mouseMoved_ = false;
  // Unlike the queued events, the gyroscope reading is repeated every frame until SetGyro changes
  // it.
  events.gyro = gyro_;
  events.touchScreen = touchScreen_;
}

}  // namespace engine
