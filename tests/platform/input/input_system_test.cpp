/*
 * Checks what game code reads from Input after keys, fingers, the mouse and the gyroscope have
 * been scripted. Events are queued through a TouchScript, and the next frame turns them into the
 * state that the static Input calls return. A probe component samples that state in Update, which
 * gives a history by frame, while direct calls after a frame read the latest state. The script has
 * to be made before any input is expected, since the fixture sets up none itself.
 */
#include "platform/input/input_system.h"

#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "support/test_world.h"
#include "support/touch_script.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Writes down what Update sees of the keys and the pointer each frame.
struct FrameProbe : engine::Component {
  std::vector<bool> escapeDown, escapeHeld, buttonDown, buttonHeld;
  std::vector<int> touchCounts;
  // Adds one entry to every list per frame, so the same index in each means the same frame, and a
  // missed or doubled press shows up as a shifted list.
  void Update() override {
    escapeDown.push_back(Input::GetKeyDown(KeyCode::Escape));
    escapeHeld.push_back(Input::GetKey(KeyCode::Escape));
    buttonDown.push_back(Input::GetMouseButtonDown(0));
    buttonHeld.push_back(Input::GetMouseButton(0));
    touchCounts.push_back(Input::touchCount());
  }
};

struct InputSystemTest : ::testing::Test {
  test::TestWorld world;
  FrameProbe* probe = nullptr;
  void SetUp() override {
    world.NewScene();
    probe = engine::Node::Create("probe")->AddComponent<FrameProbe>();
  }
};

TEST_F(InputSystemTest, AKeyIsDownOnlyInTheFrameItWentDown) {
  test::TouchScript script(world);
  script.input().KeyDown(KeyCode::Escape);
  world.RunFrames(3);
  script.input().KeyUp(KeyCode::Escape);
  world.RunFrames(1);
  // The key goes down in frame 1 and up in frame 4. In the frame of its release it already reads
  // as not held.
  EXPECT_EQ(probe->escapeDown, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(probe->escapeHeld, (std::vector<bool>{true, true, true, false}));
}

TEST_F(InputSystemTest, ATouchScreenReportsTouchesAndThePrimaryPointerFollowsThem) {
  test::TouchScript script(world);
  script.Touch({100, 200});
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
  // Sixty pixels over three frames are 20 per frame, and that last step is what deltaPosition
  // reports, not the whole drag.
  script.Drag({{100, 200}, {160, 200}}, 3);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(160, 200));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
  script.Release();
  // An ended touch stays listed for the frame it ends in, so that game code can see the phase, and
  // is gone one frame later.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  world.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  // Six frames have run: one for the touch, three for the drag, one for the release and one more.
  // The button is held in the first four.
  EXPECT_EQ(probe->buttonDown, (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(probe->buttonHeld, (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_TRUE(Input::touchSupported());
}

TEST_F(InputSystemTest, WithoutATouchScreenTheMouseIsFingerZero) {
  test::TouchScript script(world);
  // The script starts out as a touch screen, where the mouse makes no touches, so this comes
  // before the first button event.
  script.input().SetTouchScreen(false);
  script.input().MouseButton(0, true, {50, 60});
  world.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 60));
  world.RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  script.input().MouseMove({70, 60});
  world.RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
  // The release carries its own position, and the touch ends there at (72, 61), not at the last
  // move's (70, 60).
  script.input().MouseButton(0, false, {72, 61});
  world.RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(72, 61));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Moving with the button up is no touch.
  script.input().MouseMove({90, 90});
  world.RunFrames(2);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector2(90, 90));
  EXPECT_FALSE(Input::touchSupported());
}

// The button can report down and up in the same frame, but a touch has one phase per frame. Its
// end is therefore held back until the next frame, so that a quick click still shows both Began
// and Ended.
TEST_F(InputSystemTest, AClickWithinOneFrameStillCountsAsATouchAndAPress) {
  test::TouchScript script(world);
  script.input().SetTouchScreen(false);
  script.input().MouseButton(0, true, {5, 5});
  script.input().MouseButton(0, false, {5, 5});
  world.RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  world.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputSystemTest, OnATouchScreenTheMouseMakesNoTouches) {
  test::TouchScript script(world);
  script.input().MouseButton(0, true, {5, 5});
  world.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  // The press itself still arrives as a mouse button; only its conversion to a touch is left out.
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputSystemTest, TwoFingersTouchedInCodeGoDownInTheSameFrame) {
  test::TouchScript script(world);
  // Both fingers go into one call because each call to Touch runs a frame, which would put the
  // second finger down a frame after the first.
  script.TouchAll({{0, {10, 10}}, {1, {500, 300}}});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(500, 300));
  script.ReleaseAll({0, 1});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputSystemTest, TheGyroscopeReadsZeroWithoutOne) {
  test::TouchScript script(world);
  world.RunFrames(1);
  EXPECT_FALSE(Input::gyro().enabled);
  EXPECT_EQ(Input::gyro().rotationRateUnbiased, engine::Vector3(0, 0, 0));
  // No separate switch is needed: once a reading has come in, the next frame reports the gyroscope
  // as enabled.
  script.input().SetGyro({0.1f, -0.2f, 0.3f});
  world.RunFrames(1);
  EXPECT_TRUE(Input::gyro().enabled);
  EXPECT_EQ(Input::gyro().rotationRateUnbiased, engine::Vector3(0.1f, -0.2f, 0.3f));
}

TEST_F(InputSystemTest, NoInputSystemMeansNoInput) {
  world.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  // An index beyond the touch count gives a default touch, with finger 0, instead of failing.
  EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
}

}  // namespace
