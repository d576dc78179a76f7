// The input of the current engine: polls its backend at the start of each frame (step 1
// of the frame loop) and keeps that frame's touches, keys, pointer and gyroscope for
// Input to answer. Where no touch screen is in use, the primary mouse button acts as
// finger 0; on a touch screen, the primary pointer follows the touches instead.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/input/gyroscope.h"
#include "platform/input/input_backend.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"
#include "platform/input/touch_tracker.h"

namespace engine {

class ScriptedInput;

class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(std::unique_ptr<InputBackend> backend = nullptr);
  ~InputSystem() override;

  static InputSystem* Find();
  static InputSystem& Require();
  // Installs a fresh scripted backend in the current engine and returns it (tests and
  // the self-playing demo).
  static ScriptedInput& UseScripted();

  void SetBackend(std::unique_ptr<InputBackend> backend);
  InputBackend* backend() const { return backend_.get(); }

  // Before the gestures, which read this frame's touches.
  int Priority() const override { return -100; }
  void PollInput() override;

  const std::vector<Touch>& touches() const { return tracker_.touches(); }
  bool GetKey(KeyCode key) const { return held_.count(static_cast<int>(key)) > 0; }
  bool GetKeyDown(KeyCode key) const { return down_.count(static_cast<int>(key)) > 0; }
  bool GetKeyUp(KeyCode key) const { return up_.count(static_cast<int>(key)) > 0; }
  bool anyKeyDown() const { return !down_.empty(); }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 mousePosition() const { return pointer_; }
  const Gyroscope& gyro() const { return gyro_; }
  bool touchSupported() const { return touchScreen_; }

 private:
  static constexpr int kButtons = 3;
  // The mouse's finger in the touch tracker; no device numbers a finger so.
  static constexpr std::int64_t kMouseSource = std::numeric_limits<std::int64_t>::min();

  void MouseAsFinger(const InputEvents& e, std::vector<InputEvents::Finger>& fingers);

  std::unique_ptr<InputBackend> backend_;
  InputEvents events_;
  TouchTracker tracker_;
  std::unordered_set<int> held_, down_, up_;
  std::array<bool, kButtons> mouseHeld_{};
  std::array<bool, kButtons> buttonHeld_{}, buttonDown_{}, buttonUp_{};
  Vector2 mouse_{0, 0};
  Vector2 pointer_{0, 0};
  Gyroscope gyro_;
  bool touchScreen_ = false;
};

}  // namespace engine
