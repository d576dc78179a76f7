/*
 * Drives the touch dispatcher with scripted fingers and checks which messages reach which node and
 * what its touch slots hold afterwards. Each test gets a fresh scene with a tagged camera and one
 * dispatcher, then adds receivers, and a TouchScript plays the fingers through the running world.
 * The dispatcher aims from the camera at the receivers' colliders, keeps the hit node in a slot
 * and sends messages that a TouchLog on the node writes down. Assertions read that log together
 * with the public slots, because a slot can be filled without a message being sent. Receivers must
 * have their collider before they are added, and their order in the list matters.
 */
#include "board/kwb_multi_touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/register_board_types.h"
#include "board/touch_mover.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/register_physics_types.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/test_world.h"
#include "support/touch_script.h"

using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// Writes down every message its node hears: "OnTap <receiver named by the slot>".
class TouchLog : public engine::Component {
  ENGINE_COMPONENT(TouchLog)

 public:
  std::vector<std::string> messages;
  std::vector<KWBtouch> slots;
  void OnTouchDown(const KWBtouch& t) { Note("OnTouchDown", t); }
  void OnTouchDrag(const KWBtouch& t) { Note("OnTouchDrag", t); }
  void OnTap(const KWBtouch& t) { Note("OnTap", t); }
  void OnTouchUp(const KWBtouch& t) { Note("OnTouchUp", t); }
  // Counts messages by prefix: rfind from position 0 matches only at the start. The added space
  // ends the method name, so {"OnTap box", "OnTouchUp box"} gives 1 for "OnTap", whatever receiver
  // is named after it.
  int Count(const std::string& m) const {
    int n = 0;
    for (const auto& s : messages) n += s.rfind(m + " ", 0) == 0 ? 1 : 0;
    return n;
  }

 private:
  // The name comes from the slot, not from the node that owns this log, so a listener's log still
  // tells which receiver was touched. A slot without a receiver is written as "-".
  void Note(const char* what, const KWBtouch& t) {
    messages.push_back(std::string(what) + " " + (t.gameObject ? t.gameObject->name : "-"));
    slots.push_back(t);
  }
};

}  // namespace

ENGINE_REGISTER(TouchLog, engine::Component) {
  ENGINE_METHOD(OnTouchDown);
  ENGINE_METHOD(OnTouchDrag);
  ENGINE_METHOD(OnTap);
  ENGINE_METHOD(OnTouchUp);
}

namespace {

// The main camera at z = -10 looking down +z; the screen centre looks at the origin.
// Receivers are unit boxes at z = 0.
struct MultiTouchTest : ::testing::Test {
  test::TestWorld world;
  engine::Camera* cam = nullptr;
  KWBmultiTouch* mt = nullptr;
  void SetUp() override {
    // Screen state outlives a test, so it is reset before pixel positions are used; the tests
    // count on 640, 360 being the centre and on 720 rows.
    engine::Screen::Reset();
    world.NewScene();
    Node* c = Node::Create("Main Camera");
    // The dispatcher finds its camera by this tag: once a test changes it, taps no longer reach a
    // receiver.
    c->tag = "MainCamera";
    c->SetPosition({0, 0, -10});
    cam = c->AddComponent<engine::Camera>();
    mt = Node::Create("multitouch")->AddComponent<KWBmultiTouch>();
  }
  // The collider goes on before AddReceiver, which refuses a node that lacks one. Pass add = false
  // when the test hands the node to Initialize itself.
  Node* Receiver(const std::string& name, const Vector3& position, bool add = true) {
    Node* n = Node::Create(name);
    n->SetPosition(position);
    n->AddComponent<engine::BoxCollider>();
    n->AddComponent<TouchLog>();
    if (add) mt->AddReceiver(n);
    return n;
  }
  Vector2 ScreenOf(const Vector3& p) const { return Vector2(cam->WorldToScreenPoint(p)); }
  static TouchLog* Log(Node* n) { return n->GetComponent<TouchLog>(); }
};

// 999 marks a slot that no finger holds. The five slots exist as soon as the component is added,
// before any touch.
TEST_F(MultiTouchTest, SlotsAreMadeFreeWithFingerId999) {
  ASSERT_EQ(mt->touches.size(), 5u);
  for (const KWBtouch& t : mt->touches) {
    EXPECT_EQ(t.gameObject, nullptr);
    EXPECT_EQ(t.fingerId, 999);
    EXPECT_EQ(t.position, Vector2(0, 0));
  }
}

TEST_F(MultiTouchTest, ATouchReleasedCloseToItsStartIsATap) {
  struct Case {
    const char* name;
    float offset;  // pixels between down and up
    bool tap;
  };
  // The limit is strict: 0.29 pixels still counts as a tap and 0.3 does not. OnTouchDrag and
  // OnTouchUp come in all five cases, so only OnTap depends on the distance.
  const Case cases[] = {{"not moved", 0, true},
                        {"0.2 px away", 0.2f, true},
                        {"0.29 px away", 0.29f, true},
                        {"0.3 px away", 0.3f, false},
                        {"5 px away", 5, false}};
  // Near the screen's corner, where a float holds 4 + 0.3 as at least 0.3 more than 4;
  // the box fills the view.
  const Vector2 start{4, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* box = Receiver(std::string("box ") + c.name, {0, 0, 0});
    box->SetLocalScale({100, 100, 1});
    test::TouchScript touch(world);
    touch.Touch(start);
    touch.input().Move({start.x + c.offset, start.y});
    touch.Release();
    std::vector<std::string> expected{"OnTouchDown " + box->name, "OnTouchDrag " + box->name};
    if (c.tap) expected.push_back("OnTap " + box->name);
    expected.push_back("OnTouchUp " + box->name);
    EXPECT_EQ(Log(box)->messages, expected);
    EXPECT_EQ(mt->touches[0].gameObject, nullptr);  // freed
    // Taking the box out of the list before destroying it matters: a dead entry ahead of the next
    // case's box would make that box miss its touch.
    mt->RemoveReceiver(box);
    engine::DestroyImmediate(box);
  }
}

// Drags follow the steps, not the movement: ten held steps give ten OnTouchDrag messages, and the
// touch-down itself adds none. The start position stays where the finger went down.
TEST_F(MultiTouchTest, AHeldStillFingerDragsEveryPhysicsStep) {
  Node* box = Receiver("box", {0, 0, 0});
  test::TouchScript touch(world);
  touch.Touch({640, 360});
  touch.Hold(10);
  EXPECT_EQ(Log(box)->Count("OnTouchDrag"), 10);
  EXPECT_EQ(mt->touches[0].gameObject, box);
  EXPECT_EQ(mt->touches[0].startPosition, Vector2(640, 360));
}

TEST_F(MultiTouchTest, AListenerHearsEverythingAndTheSlotStillNamesTheReceiver) {
  Node* box = Receiver("box", {0, 0, 0});
  Node* ear = Node::Create("listener");
  ear->AddComponent<TouchLog>();
  // A listener takes the messages in place of the receivers, so the box's own log stays empty
  // although the box is the node that was hit.
  mt->SetListener(ear);
  test::TouchScript touch(world);
  touch.Tap({640, 360}, 1);
  EXPECT_EQ(Log(ear)->messages, (std::vector<std::string>{"OnTouchDown box", "OnTouchDrag box",
                                                          "OnTap box", "OnTouchUp box"}));
  EXPECT_TRUE(Log(box)->messages.empty());

  // An inactive listener makes the dispatcher silent.
  ear->SetActive(false);
  touch.Tap({640, 360});
  // Still the four messages of the first tap. An inactive listener does not hand the messages back
  // to the receivers; only ClearListener does.
  EXPECT_EQ(Log(ear)->messages.size(), 4u);
  EXPECT_TRUE(Log(box)->messages.empty());
  mt->ClearListener();
  touch.Tap({640, 360});
  EXPECT_EQ(Log(box)->Count("OnTap"), 1);
}

// In this mode the position is not tested against the colliders. The down goes along the list and
// each receiver takes over the same slot, so "far", added last, is left in it and alone gets the
// tap and the up; a and b hear a down with no up.
TEST_F(MultiTouchTest, FullScreenTouchGoesDownOnEveryReceiverAndStaysWithTheLast) {
  Node* a = Receiver("a", {-3, 0, 0});
  Node* b = Receiver("b", {3, 0, 0});
  Node* far = Receiver("far", {0, 100, 0});  // nowhere near the finger
  mt->fullScreenTouch = true;
  test::TouchScript touch(world);
  touch.Touch({10, 10});
  touch.Release();
  EXPECT_EQ(Log(a)->messages, (std::vector<std::string>{"OnTouchDown a"}));
  EXPECT_EQ(Log(b)->messages, (std::vector<std::string>{"OnTouchDown b"}));
  EXPECT_EQ(Log(far)->messages,
            (std::vector<std::string>{"OnTouchDown far", "OnTap far", "OnTouchUp far"}));
}

// Locking silences the messages but not the bookkeeping. The slot is freed by a release during the
// lock, so the first tap after Unlock starts from a clean slot.
TEST_F(MultiTouchTest, WhileLockedNothingIsSentButSlotsAreFilledAndCleared) {
  Node* box = Receiver("box", {0, 0, 0});
  mt->Lock();
  test::TouchScript touch(world);
  touch.Touch({640, 360});
  touch.Hold(2);
  EXPECT_EQ(mt->touches[0].gameObject, box);
  touch.Release();
  EXPECT_EQ(mt->touches[0].gameObject, nullptr);
  EXPECT_TRUE(Log(box)->messages.empty());
  mt->Unlock();
  touch.Tap({640, 360});
  EXPECT_EQ(Log(box)->Count("OnTap"), 1);
}

// The second add leaves the list as it was and only logs. RemoveReceiver tells by its result
// whether the node was in the list: true the first time, false once it is gone.
TEST_F(MultiTouchTest, AddingAReceiverTwiceWarnsAndKeepsOne) {
  Node* box = Receiver("box", {0, 0, 0});
  mt->AddReceiver(box);
  EXPECT_EQ(world.CountLogs("mamy juz taki receiver"), 1);
  EXPECT_EQ(mt->receivers.size(), 1u);
  EXPECT_TRUE(mt->RemoveReceiver(box));
  EXPECT_FALSE(mt->RemoveReceiver(box));
}

TEST_F(MultiTouchTest, AReceiverWithoutTheRightColliderIsRefused) {
  Node* bare = Node::Create("bare");
  mt->AddReceiver(bare);
  EXPECT_TRUE(world.HasLog("Receiver: bare  nie ma collidera 3D!"));
  Node* flat = Node::Create("flat");
  flat->AddComponent<engine::BoxCollider2D>();
  mt->AddReceiver(flat);  // a 2D collider does not count in 3D mode
  EXPECT_TRUE(world.HasLog("Receiver: flat  nie ma collidera 3D!"));
  // Passing true switches to 2D mode, where the check turns round: the flat node refused a moment
  // ago is accepted and the solid one is refused. "solid" is made with add = false so that it
  // meets the check for the first time here.
  mt->Initialize(true, {flat, Receiver("solid", {0, 0, 0}, false)}, nullptr);
  EXPECT_TRUE(world.HasLog("Receiver: solid  nie ma collidera 2D!"));
  ASSERT_EQ(mt->receivers.size(), 1u);
  EXPECT_EQ(mt->receivers[0], flat);
}

TEST_F(MultiTouchTest, MoreTouchesThanSlotsWarnAndTheExtraOnesAreIgnored) {
  // The five slots were already made in SetUp, so lowering maxTouches alone would leave them; the
  // vector is cut to match.
  mt->maxTouches = 2;
  mt->touches.resize(2);
  Node* a = Receiver("a", {-4, 0, 0});
  Node* b = Receiver("b", {0, 0, 0});
  Node* c = Receiver("c", {4, 0, 0});
  test::TouchScript touch(world);
  touch.TouchAll({{0, ScreenOf({-4, 0, 0})}, {1, ScreenOf({0, 0, 0})}, {2, ScreenOf({4, 0, 0})}});
  EXPECT_TRUE(world.HasLog("wiecej touchy niz maxTouches: 3"));
  // The counter holds every finger on the screen, 3, not the 2 that got a slot.
  EXPECT_EQ(mt->liczbaTouchow, 3);
  EXPECT_EQ(Log(a)->Count("OnTouchDown"), 1);
  EXPECT_EQ(Log(b)->Count("OnTouchDown"), 1);
  EXPECT_TRUE(Log(c)->messages.empty());
}

TEST_F(MultiTouchTest, AFingerWithNoSlotForItsIdIsIgnored) {
  Node* box = Receiver("box", {0, 0, 0});
  test::TouchScript touch(world);
  // The only finger, numbered 7: it goes down in slot 0, but its later phases look for
  // slot 7, which a five-slot dispatcher does not have.
  touch.Touch({640, 360}, 7);
  touch.Hold(3, 7);
  touch.Release(7);
  EXPECT_EQ(Log(box)->messages, (std::vector<std::string>{"OnTouchDown box"}));
  // The release looked for slot 7 as well, so slot 0 was never freed and still carries the
  // finger's id.
  EXPECT_EQ(mt->touches[0].fingerId, 7);
}

// Fingers 0 and 1 land in slots 0 and 1. Releasing finger 1 ends only its own touch; slot 0 goes
// on holding a.
TEST_F(MultiTouchTest, TwoFingersOnTwoReceiversUseTheirOwnSlots) {
  Node* a = Receiver("a", {-4, 0, 0});
  Node* b = Receiver("b", {4, 0, 0});
  test::TouchScript touch(world);
  touch.TouchAll({{0, ScreenOf({-4, 0, 0})}, {1, ScreenOf({4, 0, 0})}});
  EXPECT_EQ(mt->touches[0].gameObject, a);
  EXPECT_EQ(mt->touches[1].gameObject, b);
  touch.Release(1);
  EXPECT_EQ(Log(b)->Count("OnTouchUp"), 1);
  EXPECT_EQ(Log(a)->Count("OnTouchUp"), 0);
  EXPECT_EQ(mt->touches[1].gameObject, nullptr);
  EXPECT_EQ(mt->touches[0].gameObject, a);
}

TEST_F(MultiTouchTest, ADeadReceiverLeavesAndTheOneAfterItWaitsForTheNextTouch) {
  // The dead node must come first in the list. The first tap drops it and does not get to the box
  // behind it; the second tap finds the box alone in the list. Its place at y = 50 plays no part,
  // as the node is gone before any touch.
  Node* dead = Receiver("dead", {0, 50, 0});
  Node* box = Receiver("box", {0, 0, 0});
  engine::DestroyImmediate(dead);
  test::TouchScript touch(world);
  touch.Tap({640, 360});
  EXPECT_EQ(mt->receivers.size(), 1u);
  EXPECT_TRUE(Log(box)->messages.empty());
  touch.Tap({640, 360});
  EXPECT_EQ(Log(box)->Count("OnTap"), 1);
}

TEST_F(MultiTouchTest, FlatReceiversAreHitTestedInTheirPlane) {
  Node* flat = Node::Create("flat");
  flat->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
  flat->AddComponent<TouchLog>();
  mt->Initialize(true, {flat}, nullptr);
  test::TouchScript touch(world);
  touch.Tap({640, 360});
  EXPECT_EQ(Log(flat)->Count("OnTap"), 1);
  // A finger numbered other than its place in the list is reported, and still served.
  touch.Touch({640, 360}, 3);
  EXPECT_TRUE(world.HasLog("0, 3"));
  EXPECT_EQ(Log(flat)->Count("OnTouchDown"), 2);
}

TEST_F(MultiTouchTest, NoMainCameraOrNoReceiversMeansNothingHappens) {
  Node* box = Receiver("box", {0, 0, 0});
  // Only the tag changes; the camera and the receiver stay, so the silence comes from the missing
  // main camera.
  cam->node()->tag = "Untagged";
  test::TouchScript touch(world);
  touch.Tap({640, 360});
  EXPECT_TRUE(Log(box)->messages.empty());
  EXPECT_EQ(mt->liczbaTouchow, 0);
}

TEST_F(MultiTouchTest, InitializeResetsTheSlotsButKeepsTheirStarts) {
  Receiver("box", {0, 0, 0});
  test::TouchScript touch(world);
  touch.Touch({640, 360});
  // The finger is still down at this call. The slot loses its receiver and gets 999 back, but
  // startPosition keeps the old 640, 360.
  mt->Initialize(false, {}, nullptr);
  EXPECT_TRUE(mt->receivers.empty());
  EXPECT_EQ(mt->touches[0].gameObject, nullptr);
  EXPECT_EQ(mt->touches[0].fingerId, 999);
  EXPECT_EQ(mt->touches[0].startPosition, Vector2(640, 360));
}

TEST_F(MultiTouchTest, DebugSquaresSitUnderTheFingersInTheirColours) {
  struct Case {
    int finger;
    engine::Color colour;
  };
  const Case cases[] = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}, {2, {0, 0, 1, 1}},
                        {3, {1, 1, 0, 1}}, {4, {1, 1, 1, 1}}, {7, {0, 1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finger);
    EXPECT_EQ(KWBmultiTouch::FingerColour(c.finger), c.colour);
  }
  Node* a = Receiver("a", {-4, 0, 0});
  Receiver("b", {4, 0, 0});
  (void)a;
  test::TouchScript touch(world);
  const Vector2 pa = ScreenOf({-4, 0, 0});
  touch.TouchAll({{0, pa}, {1, ScreenOf({4, 0, 0})}});
  auto squares = mt->DebugSquares();
  // Two squares for two fingers, although there are five slots: a free slot gives none.
  ASSERT_EQ(squares.size(), 2u);
  // UI rows run down from the top: top = 720 - y - 20.
  EXPECT_EQ(squares[0].rect, engine::Vector4(pa.x - 20, 720 - pa.y - 20, 40, 40));
  EXPECT_EQ(squares[0].colour, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(squares[1].colour, engine::Color(0, 1, 0, 1));

  // Drawn in the debug pass only while drawTouches is on.
  std::vector<engine::Vector4> drawn;
  KWBmultiTouch::SetRectDrawer(
      [&drawn](const engine::Vector4& r, const engine::Color&) { drawn.push_back(r); });
  world.RunFrames(1);
  EXPECT_TRUE(drawn.empty());
  mt->drawTouches = true;
  world.RunFrames(1);
  EXPECT_EQ(drawn.size(), 2u);
  // The drawer is shared by the class and refers to the local vector, so it must be taken away
  // before the vector goes out of scope; otherwise a later draw would write into a dead object.
  KWBmultiTouch::SetRectDrawer(nullptr);
}

TEST_F(MultiTouchTest, TouchMoverFollowsTheFingerKeepingItsDepth) {
  Node* box = Receiver("box", {0, 0, 0});
  box->AddComponent<TouchMover>();
  test::TouchScript touch(world);
  touch.Touch({640, 360});
  EXPECT_TRUE(world.HasLog("OnTouchDown"));
  // The finger ends 100 pixels right of the centre and 60 below it, since screen y grows upwards
  // here.
  touch.Drag({{640, 360}, {740, 300}}, 4);
  // The point under the finger ten units from the camera (the box's distance).
  Vector3 expected = cam->ScreenPointToRay(Vector2(740, 300)).GetPoint(10);
  EXPECT_NEAR(box->position().x, expected.x, 0.05f);
  EXPECT_NEAR(box->position().y, expected.y, 0.05f);
  // Depth is compared with the box's starting z rather than with the ray's point: the box moves
  // across the view and keeps the depth it had.
  EXPECT_FLOAT_EQ(box->position().z, 0);
  touch.Release();
  EXPECT_TRUE(world.HasLog("OnTouchUp"));
}

TEST_F(MultiTouchTest, TheDispatcherLoadsFromASceneFileWithItsReceivers) {
  // The scene file names its components by type, so the types have to be registered before
  // LoadJson can make them.
  RegisterBoardTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterCameraTypes();
  nlohmann::json doc = nlohmann::json::parse(R"({ "name": "touch", "nodes": [
      { "name": "cam", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [ { "type": "Camera" } ] },
      { "name": "box", "components": [ { "type": "BoxCollider" }, { "type": "TouchMover" } ] },
      { "name": "touch", "components": [ { "type": "KWBmultiTouch",
          "fields": { "maxTouches": 3, "receivers": ["/box"] } } ] } ] })");
  engine::Scene& scene = world.NewScene("touch");
  std::string error;
  ASSERT_TRUE(engine::SceneFile::LoadJson(doc, "touch.json", scene, error)) << error;
  // From here on the test uses the dispatcher and camera from the file; mt and cam belong to the
  // scene made in SetUp.
  KWBmultiTouch* loaded = KWBmultiTouch::instance();
  ASSERT_NE(loaded, nullptr);
  // maxTouches from the file decides the number of slots, 3 instead of the usual 5, and the path
  // "/box" has become a pointer to the node.
  EXPECT_EQ(loaded->touches.size(), 3u);
  ASSERT_EQ(loaded->receivers.size(), 1u);
  EXPECT_EQ(loaded->receivers[0]->name, "box");
  test::TouchScript touch(world);
  touch.Tap({640, 360});
  EXPECT_TRUE(world.HasLog("OnTouchUp"));
}

}  // namespace
