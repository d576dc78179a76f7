// A backend that plays queued input: for tests, and for a game that plays itself. Each
// finger has its own queue of steps, one step per frame, and the fingers' queues play
// side by side, so two fingers touched one after the other in code go down in the same
// frame. Finger numbers are reported as the touches' finger ids when free.
//
//   script.Touch({640, 360});          // frame 1: finger 0 goes down
//   script.Drag({{640, 360}, {700, 360}}, 3);  // frames 2-4: it moves along the path
//   script.Release();                  // frame 5: it comes up
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/input/input_backend.h"

namespace engine {

class ScriptedInput : public InputBackend {
 public:
  void Touch(const Vector2& position, int finger = 0);
  void Move(const Vector2& position, int finger = 0);
  // Moves along the path's points (joined by straight lines), reaching the end after
  // `frames` frames at even speed; the first frame's position is 1/frames of the way.
  void Drag(const std::vector<Vector2>& path, int frames, int finger = 0);
  // Keeps the finger where it is for `frames` frames.
  void Hold(int frames, int finger = 0);
  // Comes up where it last was.
  void Release(int finger = 0);
  void Cancel(int finger = 0);

  // Down in the next frame, up in the one after.
  void Key(KeyCode key);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);

  // Mouse events for the next frame.
  void MouseMove(const Vector2& position);
  void MouseButton(int button, bool down, const Vector2& position);

  void SetGyro(const Vector3& rotationRate);
  // A scripted device has a touch screen unless told otherwise (then the mouse plays
  // finger 0).
  void SetTouchScreen(bool touchScreen) { touchScreen_ = touchScreen; }

  // Frames until every queue has played out.
  int pendingFrames() const;
  bool idle() const { return pendingFrames() == 0; }

  void Poll(InputEvents& events) override;

 private:
  struct Step {
    enum Kind { Down, Move, Up, Cancel, Wait } kind = Wait;
    Vector2 position{0, 0};
  };
  struct FingerScript {
    std::deque<Step> steps;
    Vector2 last{0, 0};  // where the queued steps leave the finger
  };

  std::map<int, FingerScript> fingers_;
  std::deque<std::vector<InputEvents::Key>> keys_;
  std::vector<InputEvents::Button> buttons_;
  bool mouseMoved_ = false;
  Vector2 mouse_{0, 0};
  Gyroscope gyro_;
  bool touchScreen_ = true;
};

}  // namespace engine
