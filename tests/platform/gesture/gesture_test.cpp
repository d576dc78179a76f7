/*
 * Drives touch gestures from end to end: scripted fingers go through simulated frames, a camera
 * ray finds a collider under each touch, and the gesture at or above that collider hears about it.
 * Tests count or log what the gesture signals emit, and listen to the gesture system's own touch
 * lists where the target or a claim matters. Nodes, cameras and handlers have to be in place
 * before the touch script is used, because its calls run frames themselves. The signal class that
 * carries the events is also tested by itself at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/scene_file.h"
#include "platform/gesture/gesture_system.h"
#include "platform/gesture/raw_touch_gesture.h"
#include "platform/gesture/register_gesture_types.h"
#include "platform/gesture/signal.h"
#include "platform/gesture/tap_gesture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/register_physics_types.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/test_world.h"
#include "support/touch_script.h"

using engine::GestureSystem;
using engine::Node;
using engine::RawTouchGesture;
using engine::TapGesture;
using engine::TouchPoint;
using engine::Vector2;
using engine::Vector3;

namespace {

// The main camera at z = -10 looking down +z over a 1280 x 720 screen at 96 dpi: the
// screen centre (640, 360) looks at the origin.
struct GestureTest : ::testing::Test {
  test::TestWorld world;
  engine::Camera* cam = nullptr;
  void SetUp() override {
    // Screen settings are static and outlast a world, so they are put back before the camera is
    // made and again in TearDown.
    engine::Screen::Reset();
    world.NewScene();
    Node* c = Node::Create("camera");
    c->tag = "MainCamera";
    c->SetPosition({0, 0, -10});
    cam = c->AddComponent<engine::Camera>();
  }
  void TearDown() override { engine::Screen::Reset(); }

  // Gives the node a collider for the ray to hit but no gesture, so each test decides whether the
  // gesture sits on the box, on its parent or nowhere.
  static Node* Box(const std::string& name, const Vector3& position, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent);
    n->SetPosition(position);
    n->AddComponent<engine::BoxCollider>();
    return n;
  }
  // Drops the depth that WorldToScreenPoint returns, since a touch has only pixel coordinates.
  Vector2 ScreenOf(const Vector3& world) const { return Vector2(cam->WorldToScreenPoint(world)); }
};

// Counts the taps of a gesture.
std::shared_ptr<int> CountTaps(TapGesture* tap) {
  // The handler holds a share of the counter, so the count stays valid for as long as either the
  // signal or the test still uses it.
  auto n = std::make_shared<int>(0);
  tap->tapped.Subscribe([n](const TouchPoint&) { ++*n; });
  return n;
}

TEST_F(GestureTest, TapVersusDragAtTheThresholds) {
  // The limit is in centimetres: 0.5 / 2.54 inches times 96 dots per inch gives 18.9 pixels.
  const float limit = TapGesture::kDefaultDistanceLimit / 2.54f * 96;  // 18.9 px
  struct Case {
    const char* name;
    std::vector<Vector2> path;  // offsets from the start while held
    // The release takes a frame of its own, so the time from down to up is one frame more than
    // this: 23 gives 24 * 0.02 = 0.48 s and 25 gives 0.52 s, on either side of the time limit.
    int heldFrames;             // frames between down and up (0.02 s each)
    bool tap;
  };
  const Case cases[] = {
      {"still, quick", {}, 1, true},
      {"released in the frame after down", {}, 0, true},
      {"moved just under the limit", {{limit - 0.5f, 0}}, 2, true},
      {"moved just over the limit", {{limit + 0.5f, 0}}, 2, false},
      {"strayed over and came back", {{0, limit + 2}, {0, 0}}, 2, false},
      {"held 0.48 s", {}, 23, true},
      {"held 0.52 s", {}, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world for each case keeps nodes, elapsed time and half-finished touches from carrying over
    // to the next one.
    test::TestWorld w;
    engine::Screen::Reset();
    w.NewScene();
    Node* camNode = Node::Create("camera");
    camNode->SetPosition({0, 0, -10});
    camNode->AddComponent<engine::Camera>();
    Node* box = Box("box", {0, 0, 0});
    auto taps = CountTaps(box->AddComponent<TapGesture>());
    test::TouchScript touch(w);
    const Vector2 start{640, 360};
    touch.Touch(start);
    int held = 0;
    for (const Vector2& offset : c.path) {
      // Offsets count from the start, not from the last position. The case that strays goes out by
      // limit + 2 and returns to zero, so it fails only if the whole path is judged and not just
      // the end point.
      touch.input().Move(start + offset);
      ++held;
    }
    // Each offset has used up one of the held frames, and the rest pass at the last position. A
    // case must therefore not list more offsets than heldFrames.
    touch.input().Hold(c.heldFrames - held);
    touch.Release();
    EXPECT_EQ(*taps, c.tap ? 1 : 0);
  }
}

TEST_F(GestureTest, RawTouchEventsComeInOrderWithCurrentAndPreviousPositions) {
  Node* box = Box("box", {0, 0, 0});
  auto* raw = box->AddComponent<RawTouchGesture>();
  std::vector<std::string> log;
  auto record = [&log](const char* what) {
    // Writes the event as new x, then previous x. The casts drop fractions so that the text
    // compares exactly.
    return [&log, what](const TouchPoint& p) {
      log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.position.x)) +
                    "<-" + std::to_string(static_cast<int>(p.previousPosition.x)));
    };
  };
  raw->touchBegan.Subscribe(record("began"));
  raw->touchMoved.Subscribe(record("moved"));
  raw->touchEnded.Subscribe(record("ended"));
  raw->touchCancelled.Subscribe(record("cancelled"));
  test::TouchScript touch(world);
  touch.Touch({640, 360});
  touch.Hold(2);  // still: no "moved"
  // Sixty pixels over two frames make two steps of 30, and each "moved" starts from where the one
  // before ended: 640 to 670, then 670 to 700.
  touch.Drag({{640, 360}, {700, 360}}, 2);
  touch.Release();
  // A new touch begins with its own start as the previous position, not with the 700 where the
  // last one ended.
  touch.Touch({650, 360}, 1);
  touch.Cancel(1);
  EXPECT_EQ(log,
            (std::vector<std::string>{"began 640<-640", "moved 670<-640", "moved 700<-670",
                                      "ended 700<-700", "began 650<-650", "cancelled 650<-650"}));
}

TEST_F(GestureTest, TwoFingersAtOnceOnTwoNodes) {
  Node* left = Box("left", {-3, 0, 0});
  Node* right = Box("right", {3, 0, 0});
  auto leftTaps = CountTaps(left->AddComponent<TapGesture>());
  auto rightTaps = CountTaps(right->AddComponent<TapGesture>());
  std::vector<std::size_t> beganSizes;
  std::vector<std::string> beganTargets;
  GestureSystem::Get().touchesBegan.Subscribe([&](const GestureSystem::TouchList& list) {
    // One size is stored per emission, so the single 2 expected below means both fingers came in
    // one list and not in two lists of one.
    beganSizes.push_back(list.size());
    for (const auto& p : list) beganTargets.push_back(p.target ? p.target->name : "-");
  });
  test::TouchScript touch(world);
  touch.TouchAll({{0, ScreenOf({-3, 0, 0})}, {1, ScreenOf({3, 0, 0})}});
  touch.ReleaseAll({0, 1});
  EXPECT_EQ(*leftTaps, 1);
  EXPECT_EQ(*rightTaps, 1);
  EXPECT_EQ(beganSizes, (std::vector<std::size_t>{2}));
  EXPECT_EQ(beganTargets, (std::vector<std::string>{"left", "right"}));
}

TEST_F(GestureTest, ATouchGoesToTheNearestNodeAtOrAboveTheHitThatHasAGesture) {
  // parent (tap) -> arm (collider, no gesture); hand (collider and its own tap) beside it.
  Node* parent = Node::Create("parent");
  auto parentTaps = CountTaps(parent->AddComponent<TapGesture>());
  // The arm has no gesture, so a touch on it climbs to the parent. The hand has its own, which
  // ends the climb there.
  Box("arm", {-2, 0, 0}, parent);
  Node* hand = Box("hand", {2, 0, 0}, parent);
  auto handTaps = CountTaps(hand->AddComponent<TapGesture>());
  test::TouchScript touch(world);
  touch.Tap(ScreenOf({-2, 0, 0}));
  EXPECT_EQ(*parentTaps, 1);
  EXPECT_EQ(*handTaps, 0);
  touch.Tap(ScreenOf({2, 0, 0}));
  // The touch on the hand is not passed on to the parent's gesture as well, so this count stays at
  // one.
  EXPECT_EQ(*parentTaps, 1);
  EXPECT_EQ(*handTaps, 1);
  // A collider with no gesture anywhere above it takes the touch and gives it to nobody.
  Box("wall", {1, 0, -5});  // halfway along the ray to the hand
  touch.Tap(ScreenOf({2, 0, 0}));
  // The hand is still on the same ray behind the wall, but the search ends at the nearest collider
  // even when nobody there listens.
  EXPECT_EQ(*handTaps, 1);
}

TEST_F(GestureTest, TheCameraDrawnOnTopDecidesFirst) {
  // The main camera sees "back"; an overlay camera of higher depth sees "front" at the
  // same pixel (it looks from elsewhere).
  Node* back = Box("back", {0, 0, 0});
  auto backTaps = CountTaps(back->AddComponent<TapGesture>());
  Node* overlayNode = Node::Create("overlay");
  // So far to the side, the overlay's centre ray meets only what stands near x = 100, while the
  // same pixel in the main camera looks at the origin.
  overlayNode->SetPosition({100, 0, -10});
  auto* overlay = overlayNode->AddComponent<engine::Camera>();
  overlay->depth = 5;
  Node* front = Box("front", {100, 0, 0});
  auto frontTaps = CountTaps(front->AddComponent<TapGesture>());
  test::TouchScript touch(world);
  touch.Tap({640, 360});
  EXPECT_EQ(*frontTaps, 1);
  EXPECT_EQ(*backTaps, 0);
  // Where the overlay's view is empty, the main camera's hit counts.
  front->SetPosition({100, 50, 0});
  touch.Tap({640, 360});
  EXPECT_EQ(*backTaps, 1);
  // An overlay drawn on half the screen only answers there.
  front->SetPosition({100, 0, 0});
  // The view now covers x from 0 to 0.25 * 1280 = 320 pixels. The touch at 640 lies outside it and
  // falls to the main camera, although the front box is back in place.
  overlay->rect = {0, 0, 0.25f, 1};
  touch.Tap({640, 360});
  EXPECT_EQ(*backTaps, 2);
  overlay->SetEnabled(false);
  touch.Tap({640, 360});
  EXPECT_EQ(*backTaps, 3);
  EXPECT_EQ(*frontTaps, 1);
}

TEST_F(GestureTest, TouchesClaimedByTheInterfaceNeverReachTheGestures) {
  Node* box = Box("box", {0, 0, 0});
  auto taps = CountTaps(box->AddComponent<TapGesture>());
  std::vector<bool> claimed;
  // A claimed touch is still listed here with its flag set; only the gestures are kept from it.
  GestureSystem::Get().touchesBegan.Subscribe([&](const GestureSystem::TouchList& list) {
    for (const auto& p : list) claimed.push_back(p.claimed);
  });
  // The interface has a button over the left half of the screen.
  GestureSystem::SetTouchClaimer([](Vector2 p) { return p.x < 640; });
  test::TouchScript touch(world);
  // This point and the next lie ten pixels either side of the box's centre, so both would hit it
  // and only the claim tells them apart.
  touch.Tap({630, 360});
  EXPECT_EQ(*taps, 0);
  touch.Tap({650, 360});
  EXPECT_EQ(*taps, 1);
  EXPECT_EQ(claimed, (std::vector<bool>{true, false}));
}

TEST_F(GestureTest, ATouchOnNothingIsStillListedWithoutATarget) {
  std::vector<std::string> ended;
  GestureSystem::Get().touchesEnded.Subscribe([&](const GestureSystem::TouchList& list) {
    // The target is null when no gesture node was found, so it has to be tested before its name is
    // read.
    for (const auto& p : list) ended.push_back(p.target ? p.target->name : "-");
  });
  test::TouchScript touch(world);
  touch.Tap({10, 10});
  EXPECT_EQ(ended, (std::vector<std::string>{"-"}));
}

TEST_F(GestureTest, ADisabledGestureHearsNothing) {
  Node* box = Box("box", {0, 0, 0});
  auto* tap = box->AddComponent<TapGesture>();
  auto taps = CountTaps(tap);
  test::TouchScript touch(world);
  touch.Touch({640, 360});
  // Switched off between down and up, the gesture misses the release, and switching it on again
  // does not revive that touch. The full tap afterwards shows that no stale state blocks the next
  // one.
  tap->SetEnabled(false);
  touch.Release();
  tap->SetEnabled(true);
  EXPECT_EQ(*taps, 0);
  touch.Tap({640, 360});
  EXPECT_EQ(*taps, 1);
}

TEST_F(GestureTest, TapLimitsLoadFromSceneFiles) {
  // The loader finds component types by the names in the file, so both sets have to be registered
  // before LoadJson.
  engine::RegisterGestureTypes();
  engine::RegisterPhysicsTypes();
  nlohmann::json doc = nlohmann::json::parse(R"({ "name": "g", "nodes": [
      { "name": "box", "components": [
          { "type": "BoxCollider" },
          { "type": "TapGesture", "fields": { "timeLimit": 0.2, "distanceLimit": 1.0 } } ] } ] })");
  engine::Scene& scene = world.NewScene("g");
  std::string error;
  ASSERT_TRUE(engine::SceneFile::LoadJson(doc, "g.json", scene, error)) << error;
  auto* tap = scene.FindPath("/box")->GetComponent<TapGesture>();
  ASSERT_NE(tap, nullptr);
  EXPECT_FLOAT_EQ(tap->timeLimit, 0.2f);
  // One centimetre at 96 dpi is 96 / 2.54 = 37.8 pixels, twice the default, so the value must have
  // come from the file.
  EXPECT_NEAR(tap->distanceLimitPixels(), 96 / 2.54f, 1e-3f);
}

TEST(SignalTest, HandlersAddedOrRemovedDuringAnEmissionWaitForTheNext) {
  engine::Signal<int> signal;
  std::vector<std::string> calls;
  // Declared ahead of its subscription because the first handler captures it by reference. It is
  // read only during Emit, when the real token is in place.
  engine::Signal<int>::Token second = 0;
  signal.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    signal.Unsubscribe(second);
    signal.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = signal.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  signal.Emit(1);
  // The removal takes effect at once: "second" was still due in this emission and is skipped. The
  // handler added in the same emission has to wait for the next.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  calls.clear();
  signal.Emit(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
  // The first handler adds another late one on each emission, so two emissions leave it and two
  // late ones. Its second Unsubscribe uses a token that is already gone and changes nothing.
  EXPECT_EQ(signal.size(), 3u);
}

}  // namespace
