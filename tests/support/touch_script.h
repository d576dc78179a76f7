// Player input for tests: puts a scripted input backend into the test world's engine and
// plays touches and keys through it, running the frames each action takes, so a test
// reads as what the player does, in order.
//
//   test::TouchScript touch(world);
//   touch.Touch({640, 360});                        // 1 frame: finger 0 down
//   touch.Drag({{640, 360}, {700, 360}}, 3);        // 3 frames of moves
//   touch.Release();                                // 1 frame: finger 0 up
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input.h"
#include "support/test_world.h"

namespace test {

class TouchScript {
 public:
  explicit TouchScript(TestWorld& world);

  engine::ScriptedInput& input() { return *input_; }

  void Touch(const engine::Vector2& position, int finger = 0);
  void Drag(const std::vector<engine::Vector2>& path, int frames, int finger = 0);
  // The finger stays where it is for `frames` frames.
  void Hold(int frames, int finger = 0);
  void Release(int finger = 0);
  void Cancel(int finger = 0);
  // Down and up with `heldFrames` frames in between (0: up in the frame after down).
  void Tap(const engine::Vector2& position, int heldFrames = 0, int finger = 0);
  // Down in one frame; the key comes up in the next, which this also runs.
  void Key(engine::KeyCode key);

  // Several fingers in the same frame.
  struct Finger {
    int finger;
    engine::Vector2 position;
  };
  void TouchAll(const std::vector<Finger>& fingers);
  void ReleaseAll(const std::vector<int>& fingers);

  // Runs frames until everything queued has played.
  void Flush();

 private:
  TestWorld& world_;
  engine::ScriptedInput* input_;
};

}  // namespace test
