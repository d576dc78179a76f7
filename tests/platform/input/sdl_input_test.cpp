// The SDL backend without a window: events pushed into SDL's queue come back as the
// game's touches, keys and pointer.
#include "platform/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/type_info.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"
#include "support/test_world.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Hears the application going to and coming back from the background.
class PauseListener : public engine::Component {
  ENGINE_COMPONENT(PauseListener)

 public:
  std::vector<bool> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

ENGINE_REGISTER(PauseListener, engine::Component) {}

struct SdlInputTest : ::testing::Test {
  test::TestWorld world;
  // Borrowed: the input system owns the backend once SetBackend has it, so this pointer is good
  // only while the world lives.
  engine::SdlInput* sdl = nullptr;
  void SetUp() override {
    engine::Screen::Reset();
    world.NewScene();
    auto backend = std::make_unique<engine::SdlInput>();
    // Has to be taken before the move below, which leaves the unique_ptr null.
    sdl = backend.get();
    ASSERT_TRUE(sdl->ok());
    engine::InputSystem::Require().SetBackend(std::move(backend));
    // Drops whatever starting SDL has queued, so that the first frame sees only what the test
    // pushes. It comes after the backend is made because SDL has to be running by then.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The backend goes with the world; leave no events behind for the next test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // SDL gives finger positions as fractions of the window, 0 to 1 from the top left. SDL_PushEvent
  // returns 1 only when the event was queued, not when it was filtered out or failed. A failed
  // ASSERT here leaves this helper, not the test that called it.
  static void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Only the key code is filled in and the scan code stays zero, so these tests rely on the
  // backend reading keys by their code.
  static void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void PushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Marks the event as coming from a real mouse; SDL uses a special id here for mouse events
    // that it makes out of touches.
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
};

TEST_F(SdlInputTest, FingerEventsBecomeTouchesInScreenPixelsFromTheBottomLeft) {
  // SDL's finger ids are large and arbitrary; the game sees 0 and 1.
  PushFinger(SDL_FINGERDOWN, 123456789, 0.25f, 0.25f);
  PushFinger(SDL_FINGERDOWN, 42, 0.75f, 0.5f);
  world.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The x is 0.25 * 1280 = 320. The y is turned over because SDL counts from the top: (1 - 0.25) *
  // 720 = 540.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 540));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(960, 360));

  PushFinger(SDL_FINGERMOTION, 123456789, 0.5f, 0.25f);
  world.RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // A quarter of the width, from 0.25 to 0.5, is 320 pixels. The other finger had no event in this
  // frame and so reads as stationary.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(320, 0));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  PushFinger(SDL_FINGERUP, 42, 0.75f, 0.5f);
  world.RunFrames(1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::touchSupported());
}

TEST_F(SdlInputTest, EscapeAndTheBackKeyBothReadAsEscape) {
  // SDL reports the Android back button as SDLK_AC_BACK. Each round lets its key go again, so the
  // second one starts from a released Escape and can see a fresh press.
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    SCOPED_TRACE(SDL_GetKeyName(key));
    PushKey(SDL_KEYDOWN, key);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    PushKey(SDL_KEYUP, key);
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  }
  PushKey(SDL_KEYDOWN, SDLK_k);
  world.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::K));
}

TEST_F(SdlInputTest, TheMouseIsFingerZeroWhenNoTouchScreenIsUsed) {
  PushButton(SDL_MOUSEBUTTONDOWN, 100, 20);  // window rows run down from the top
  world.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // The row is counted from the bottom instead: 720 - 20 = 700.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 700));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  PushButton(SDL_MOUSEBUTTONUP, 100, 20);
  world.RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_FALSE(Input::touchSupported());
}

TEST_F(SdlInputTest, QuitAsksTheEngineToStop) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // The event waits in SDL's queue until a frame collects it, so the request can be seen only
  // after one has run.
  world.RunFrames(1);
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(SdlInputTest, HooksSeeEveryEventFirst) {
  int seen = 0;
  auto token = sdl->AddEventHook([&seen](const SDL_Event& e) {
    // Hooks get raw events of every type, so anything else that SDL queues must not be counted.
    if (e.type == SDL_KEYDOWN) ++seen;
  });
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  world.RunFrames(1);
  EXPECT_EQ(seen, 1);
  // The token names the hook to take out. The same key press afterwards leaves the count at one.
  sdl->RemoveEventHook(token);
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  world.RunFrames(1);
  EXPECT_EQ(seen, 1);
}

TEST_F(SdlInputTest, AMinimisedWindowIsTheGameInTheBackgroundOnceUntilItComesBack) {
  // The listener has to be in the scene before the frame that handles the window events, as the
  // pause call goes out then.
  auto* listener = engine::Node::Create("Listener")->AddComponent<PauseListener>();
  const auto push = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  push(SDL_WINDOWEVENT_MINIMIZED);
  push(SDL_WINDOWEVENT_MINIMIZED);  // said twice by some window managers
  world.RunFrames(1);
  // Both events are handled in this one frame, yet the component hears a single pause, because
  // only a change between foreground and background is passed on.
  EXPECT_EQ(listener->heard, (std::vector<bool>{true}));
  push(SDL_WINDOWEVENT_RESTORED);
  push(SDL_WINDOWEVENT_RESTORED);  // also sent after un-maximising: not a return
  world.RunFrames(1);
  // The list is not cleared in between, so the earlier true is still its first entry, and the two
  // restores have added just one false.
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
}

}  // namespace
