/*
 * Checks the game's general helpers: first those that work on plain values, such as texts,
 * numbers, colours and lists, then those that read or move nodes in a test world. Tables of cases
 * drive the text, duration and visibility checks. The node tests share a fixture that resets the
 * screen, opens a new scene and offers a tagged main camera and sprites of a known size. Several
 * expected values rest on the 1280 x 720 screen.
 */
#include "util/extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <stdexcept>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"

using engine::Bounds;
using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// --- the edge cases the game relies on ---

TEST(ExtensionsShuffle, LeavesEmptyAndSingleListsAloneAndPermutesTheRest) {
  // A fixed seed makes the order repeatable, so the check below that twenty numbers leave their
  // original order cannot fail by chance now and then.
  Extensions::SeedRng(3);
  std::vector<int> none, one{7};
  EXPECT_TRUE(Extensions::Shuffle(none).empty());
  EXPECT_EQ(Extensions::Shuffle(one), std::vector<int>{7});
  std::vector<int> many(20);
  std::iota(many.begin(), many.end(), 0);
  std::vector<int> shuffled = many;
  Extensions::Shuffle(shuffled);
  EXPECT_NE(shuffled, many);
  // Sorting the shuffled list back must give the original, which shows that no element was lost or
  // doubled.
  std::vector<int> sorted = shuffled;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, many);
  // The same seed, the same order.
  Extensions::SeedRng(3);
  std::vector<int> again = many;
  Extensions::Shuffle(again);
  Extensions::SeedRng(3);
  std::vector<int> third = many;
  // The returned list is compared here, while `again` was read after the call: the helper shuffles
  // in place and returns the result too.
  EXPECT_EQ(Extensions::Shuffle(third), again);
}

TEST(ExtensionsHalton, IndexTenTwentyInBaseTwoIsJustShortOfAQuarter) {
  // 1020 is 1111111100 in binary. Its digits mirrored behind the point give 0.0011111111, which is
  // 1/4 - 1/1024 = 0.2490234375. A float holds that exactly, so plain equality works; 2/3 below
  // needs a tolerance.
  EXPECT_EQ(Extensions::HaltonSequence(1020, 2), 0.2490234375f);
  EXPECT_EQ(Extensions::HaltonSequence(1, 2), 0.5f);
  EXPECT_NEAR(Extensions::HaltonSequence(2, 3), 2.0f / 3, 1e-6f);
  EXPECT_EQ(Extensions::HaltonSequence(0, 2), 0);
}

// One text to break, with the limits on letters per line and on lines, the expected result, and
// whether a warning must be logged.
struct BreakCase {
  const char* name;
  const char* text;
  int maxLength;
  int maxLines;
  const char* result;
  bool warns;
};

class BreakStrings : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakStrings, BreakAtSpacesIntoLinesThatEachEndWithABreak) {
  // The world has to exist before the call, as the log is read from it afterwards.
  test::TestWorld world;
  const BreakCase& c = GetParam();
  EXPECT_EQ(Extensions::BreakString(c.text, c.maxLength, c.maxLines), c.result);
  // Compared with the flag in both directions, so a warning on a text that breaks well fails the
  // test too.
  EXPECT_EQ(world.HasLog("Unable to break into strings of no more than"), c.warns);
}

// With a limit of 5, "ab cd" fits exactly and "ef" opens the next line; when only one line is
// allowed, the rest is dropped. A word over the limit gives the whole text back unbroken, with a
// warning. In the Polish case the first word has 6 letters but 9 bytes, so it fits a limit of 7
// only if letters are counted.
INSTANTIATE_TEST_SUITE_P(
    Texts, BreakStrings,
    ::testing::Values(BreakCase{"TwoLines", "ab cd ef", 5, 10, "ab cd\nef\n", false},
                      BreakCase{"OneLineAllowed", "ab cd ef", 5, 1, "ab cd\n", false},
                      BreakCase{"NoLinesAllowed", "ab cd ef", 5, 0, "", false},
                      BreakCase{"Short", "kot", 5, 3, "kot\n", false},
                      BreakCase{"Empty", "", 5, 3, "", false},
                      BreakCase{"LongWord", "konstantynopolitanczyk", 5, 3,
                                "konstantynopolitanczyk", true},
                      BreakCase{"LongWordLater", "ab konstantynopolitanczyk", 5, 3,
                                "ab konstantynopolitanczyk", true},
                      BreakCase{"Polish", "źdźbło żółw", 7, 3, "źdźbło\nżółw\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
  const char* name;
  const char* text;
  int capacity;
  const char* result;
};

class FitStrings : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitStrings, CutLongTextsBeforeTheirLastSpace) {
  EXPECT_EQ(Extensions::FitString(GetParam().text, GetParam().capacity), GetParam().result);
}

// At capacity 8 a text of 8 letters or more is cut to its first 5, leaving room for the three
// dots, and then back to the last space among them. "ab cd efgh" gives "ab cd" and then "ab...".
// With no space in those 5 letters all of them stay, as in "abcde...".
INSTANTIATE_TEST_SUITE_P(
    Texts, FitStrings,
    ::testing::Values(FitCase{"SpaceJustPastTheCut", "abcde fghij", 8, "abcde..."},
                      FitCase{"ShortStays", "abc", 8, "abc"},
                      FitCase{"CutAtASpace", "ab cd efgh", 8, "ab..."},
                      FitCase{"ExactlyTheCapacityIsCut", "abcdefgh", 8, "abcde..."},
                      FitCase{"CountsLettersNotBytes", "żółwik ma", 8, "żółwi..."},
                      FitCase{"Empty", "", 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtensionsNumbers, IncrementWrapsPastTheMaximum) {
  EXPECT_EQ(Extensions::Increment(5, 5, 0), 0);
  EXPECT_EQ(Extensions::Increment(4, 5, 0), 5);
  // The lower bound is used only when wrapping: -3 goes to -2 and is not lifted to 2.
  EXPECT_EQ(Extensions::Increment(-3, 5, 2), -2);
}

TEST(ExtensionsColours, HexRoundTripOfTheEightBitColour) {
  EXPECT_EQ(Extensions::ColorToHex(255, 128, 0), "FF8000");
  // The alpha of 0.2 leaves no trace in the text, which holds red, green and blue only.
  EXPECT_EQ(Extensions::ColorToHex(engine::Color(1, 128 / 255.0f, 0, 0.2f)), "FF8000");
  const engine::Color c = Extensions::HexToColor("FF8000");
  EXPECT_EQ(c.r, 1);
  // Compared exactly: the channel has to be the byte divided by 255, with no other rounding.
  EXPECT_EQ(c.g, 128 / 255.0f);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.a, 1);
  // Small hex digits are accepted, and what follows the first six characters is ignored, even when
  // it is not hex.
  EXPECT_EQ(Extensions::HexToColor("00ff00ffjunk"), engine::Color(0, 1, 0, 1));
  // Fewer than six digits, or a character that is not a hex digit, throws instead of giving some
  // default colour.
  EXPECT_THROW(Extensions::HexToColor("FF80"), std::invalid_argument);
  EXPECT_THROW(Extensions::HexToColor("GG8000"), std::invalid_argument);
}

struct DurationCase {
  double seconds;
  const char* text;
};

class Durations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Durations, ShowHoursOfTheDayMinutesAndSeconds) {
  EXPECT_EQ(Extensions::Seconds2String(GetParam().seconds), GetParam().text);
}

// 3725 is 3600 + 2 * 60 + 5. Fractions are cut off, not rounded, so 59.9994 stays at 59 seconds.
// Whole days drop out: 86400 + 3661 shows just the 3661 seconds, one hour, one minute and one
// second.
INSTANTIATE_TEST_SUITE_P(Seconds, Durations,
                         ::testing::Values(DurationCase{3725, "01H 02M 05S"},
                                           DurationCase{0, "00H 00M 00S"},
                                           DurationCase{59.9994, "00H 00M 59S"},
                                           DurationCase{86400 + 3661, "01H 01M 01S"},
                                           DurationCase{36000, "10H 00M 00S"}));

TEST(ExtensionsNumbers, ParseIntReadsDecimalsAndRefusesTheRest) {
  // A null pointer counts as 0, whereas an empty text further down throws.
  EXPECT_EQ(Extensions::ParseInt(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(Extensions::ParseInt("42"), 42);
  EXPECT_EQ(Extensions::ParseInt(" -7 "), -7);
  EXPECT_EQ(Extensions::ParseInt("+3"), 3);
  EXPECT_THROW(Extensions::ParseInt("4x"), std::invalid_argument);
  EXPECT_THROW(Extensions::ParseInt(""), std::invalid_argument);
  // A well-formed number that does not fit an int raises a different exception from text that is
  // no number.
  EXPECT_THROW(Extensions::ParseInt("99999999999"), std::out_of_range);
}

TEST(ExtensionsNumbers, SmoothStepsRunFromZeroToOneBetweenTheEdges) {
  // Both curves take the two edges and then the value. Outside the edges they stay at 0 and 1, and
  // both pass through a half midway.
  for (auto step : {&Extensions::SmoothStep, &Extensions::SmoothStep2}) {
    EXPECT_EQ(step(2, 4, 1), 0);
    EXPECT_EQ(step(2, 4, 5), 1);
    EXPECT_FLOAT_EQ(step(2, 4, 3), 0.5f);
  }
  // At t = 0.25 the first curve is 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625. The second is 6t⁵ -
  // 15t⁴ + 10t³ = 0.103515625, flatter near the edges.
  EXPECT_FLOAT_EQ(Extensions::SmoothStep(0, 1, 0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(Extensions::SmoothStep2(0, 1, 0.25f), 0.103515625f);
}

TEST(ExtensionsGrid, CellsAreUniqueByBothCoordinates) {
  const std::vector<Extensions::GridNode> used = {{1, 2}, {3, 4}};
  EXPECT_FALSE((Extensions::GridNode{1, 2}.CheckIfUnique(used)));
  EXPECT_TRUE((Extensions::GridNode{2, 1}.CheckIfUnique(used)));
  // Both numbers occur in the used list, but in different cells. Only a cell that matches in both
  // coordinates counts as taken.
  EXPECT_TRUE((Extensions::GridNode{1, 4}.CheckIfUnique(used)));
}

TEST(ExtensionsVectors, RotateTurnsCounterClockwise) {
  const Vector2 r = Extensions::Rotate({1, 0}, 90);
  // The angle is in degrees. The cosine of 90 degrees does not come out as an exact zero in
  // floats, hence the tolerance.
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.y, 1, 1e-6f);
}

// --- with nodes ---

struct Scene : ::testing::Test {
  test::TestWorld world;
  void SetUp() override {
    // The screen's state is shared by the whole process, so it is reset before each test and again
    // after it; a size set by one test must not reach the next.
    engine::Screen::Reset();
    world.NewScene();
  }
  void TearDown() override { engine::Screen::Reset(); }

  // The tag is what marks this as the main camera for helpers that are not handed one. From z =
  // -10 it looks along +z, so things at z = 0 lie 10 units ahead.
  engine::Camera* MainCamera(Vector3 at = {0, 0, -10}) {
    Node* n = Node::Create("Camera");
    n->tag = "MainCamera";
    n->SetPosition(at);
    return n->AddComponent<engine::Camera>();
  }

  // A sprite of w x h units (100 pixels per unit, pivot in the middle).
  engine::Sprite* SpriteOf(float w, float h) {
    auto tex = std::make_shared<engine::Texture>("t", 4, 4);
    // The size comes from the rectangle, not from the 4 x 4 texture: a width of 2 units is 200
    // pixels at 100 pixels per unit. The renderer gets a plain pointer, so this list keeps the
    // sprite alive, and its address stays the same when the list grows.
    sprites.push_back(std::make_unique<engine::Sprite>(
        "s", tex, engine::Sprite::Rect{0, 0, w * 100, h * 100}, Vector2(0.5f, 0.5f), 100));
    return sprites.back().get();
  }
  Node* SpriteNode(const char* name, float w, float h, Vector3 at, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent);
    n->SetPosition(at);
    n->AddComponent<engine::SpriteRenderer>()->sprite = SpriteOf(w, h);
    return n;
  }
  std::vector<std::unique_ptr<engine::Sprite>> sprites;
};

TEST_F(Scene, SetTransformCopiesWorldPoseAndLocalScale) {
  Node* parent = Node::Create("Parent");
  // The parent's scale and turn make local and world values differ. Copying the cube's local
  // rotation into the child would leave it 45 degrees off.
  parent->SetLocalScale({2, 2, 2});
  parent->SetEulerAngles({0, 45, 0});
  Node* effect = Node::Create("Gwiazdki", parent);
  Node* cube = Node::Create("Kostka");
  cube->SetPosition({3, 1, 4});
  cube->SetEulerAngles({0, 0, 30});
  cube->SetLocalScale({0.5f, 0.5f, 0.5f});
  Extensions::SetTransform(effect, cube);
  EXPECT_NEAR(glm::length(effect->position() - cube->position()), 0, 1e-5f);
  EXPECT_NEAR(engine::math::Angle(effect->rotation(), cube->rotation()), 0, 1e-2f);
  // The scale is copied as a local value: under the parent's scale of 2 the effect ends up larger
  // in the world than the cube.
  EXPECT_EQ(effect->localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(Scene, PlusMinusAndZeroActOnWorldPositionsAndLocalScales) {
  Node* a = Node::Create("A");
  Node* b = Node::Create("B");
  a->SetPosition({1, 2, 3});
  b->SetPosition({1, 1, 1});
  b->SetLocalScale({2, 2, 2});
  Extensions::PlusTransform(a, b);
  EXPECT_EQ(a->position(), Vector3(2, 3, 4));
  // New nodes have scale 1, so 1 + 2 = 3; the subtraction below brings both position and scale
  // back to where they began.
  EXPECT_EQ(a->localScale(), Vector3(3, 3, 3));
  Extensions::MinusTransform(a, b);
  EXPECT_EQ(a->position(), Vector3(1, 2, 3));
  EXPECT_EQ(a->localScale(), Vector3(1, 1, 1));
  Extensions::TransformZero(a);
  EXPECT_EQ(a->position(), Vector3(0, 0, 0));
  // Zero covers the scale too, not only the position, so the node shrinks to nothing.
  EXPECT_EQ(a->localScale(), Vector3(0, 0, 0));
}

TEST_F(Scene, SearchIsDepthFirstWithTheTargetFirst) {
  Node* root = Node::Create("Plansza");
  Node* a = Node::Create("a", root);
  Node* deep = Node::Create("x", a);
  Node* shallow = Node::Create("x", root);
  // Two nodes are named x. The one under a is found first, although the other is a direct child of
  // the root.
  EXPECT_EQ(Extensions::Search(root, "x"), deep);
  EXPECT_EQ(Extensions::Search(root, "Plansza"), root);
  EXPECT_EQ(Extensions::Search(shallow, "x"), shallow);
  EXPECT_EQ(Extensions::Search(root, "y"), nullptr);
}

TEST_F(Scene, WorldToCanvasGivesTheAnchoredPositionFromTheCanvasCentre) {
  engine::Camera* cam = MainCamera();
  Node* canvasNode = Node::Create("Canvas");
  canvasNode->AddComponent<engine::RectTransform>();
  auto* canvas = canvasNode->AddComponent<engine::Canvas>();
  // The 1280 x 720 screen's canvas.
  EXPECT_EQ(Extensions::WorldToCanvas(canvas, cam, {0, 0, 0}), Vector2(0, 0));
  const Vector3 p{2, -1, 5};
  const Vector3 v = cam->WorldToViewportPoint(p);
  // Viewport coordinates run from 0 to 1 and the canvas has its origin in the middle, so (0.5,
  // 0.5) becomes (0, 0) and the right edge becomes 640.
  const Vector2 expected(v.x * 1280 - 640, v.y * 720 - 360);
  const Vector2 got = Extensions::WorldToCanvas(canvasNode, cam, p);
  EXPECT_NEAR(got.x, expected.x, 1e-3f);
  EXPECT_NEAR(got.y, expected.y, 1e-3f);
  // The signs are checked apart from the formula: a point to the right and below must land right
  // and below, which would catch a flipped axis.
  EXPECT_GT(got.x, 0);
  EXPECT_LT(got.y, 0);
}

struct VisibleCase {
  const char* name;
  Vector3 position;
  bool visible;
};

// Scene is already a googletest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Visibility : public Scene, public ::testing::WithParamInterface<VisibleCase> {};

TEST_P(Visibility, OnlyTheNodesPositionCounts) {
  engine::Camera* cam = MainCamera();
  Node* n = Node::Create("Kostka");
  n->SetPosition(GetParam().position);
  EXPECT_EQ(Extensions::IsTargetVisible(cam, n), GetParam().visible);
}

// With the camera at z = -10, the point at -9.9 lies only 0.1 ahead, in front of the near plane,
// and the one at 1000 lies 1010 ahead, past the far plane.
INSTANTIATE_TEST_SUITE_P(Points, Visibility,
                         ::testing::Values(VisibleCase{"Ahead", {0, 0, 0}, true},
                                           VisibleCase{"Behind", {0, 0, -20}, false},
                                           VisibleCase{"CloserThanNear", {0, 0, -9.9f}, false},
                                           VisibleCase{"BeyondFar", {0, 0, 1000}, false},
                                           VisibleCase{"OffToTheLeft", {-50, 0, 0}, false},
                                           VisibleCase{"AtTheEdgeOfTheView", {9, 0, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scene, EdgeSettersMoveOneSideOfAStretchedRectangle) {
  Node* canvasNode = Node::Create("Canvas");
  canvasNode->AddComponent<engine::RectTransform>();
  canvasNode->AddComponent<engine::Canvas>();
  Node* panel = Node::Create("Panel", canvasNode);
  auto* rt = panel->AddComponent<engine::RectTransform>();
  // Anchors at opposite corners of the parent make the rectangle stretch with it, so its size is
  // the parent's less the four margins.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  Extensions::SetLeft(rt, 10);
  Extensions::SetRight(rt, 20);
  Extensions::SetTop(rt, 30);
  Extensions::SetBottom(rt, 40);
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 40));
  // The right and top margins are kept with a minus sign, since they are measured inwards from the
  // upper right corner. The width left is 1280 - 10 - 20 and the height 720 - 30 - 40.
  EXPECT_EQ(rt->offsetMax(), Vector2(-20, -30));
  EXPECT_EQ(rt->rect().size(), Vector2(1280 - 30, 720 - 70));
}

// A small component that can run the library's delayed actions.
class Host : public engine::Component {};

TEST_F(Scene, InvokeRunsTheActionAfterTheDelayAndHideDelayDeactivates) {
  Node* n = Node::Create("Host");
  auto* host = n->AddComponent<Host>();
  int calls = 0;
  // The action captures the counter by reference. At 0.4 seconds it must not have run, and at 0.6
  // it must have run exactly once.
  Extensions::Invoke(
      host, [&] { ++calls; }, 0.5f);
  world.RunFor(0.4);
  EXPECT_EQ(calls, 0);
  world.RunFor(0.2);
  EXPECT_EQ(calls, 1);
  Node* star = Node::Create("Star");
  // The wait needs a running component, so the host carries the coroutine and not the node to be
  // hidden.
  host->StartCoroutine(Extensions::HideDelay(star, 0.3f));
  world.RunFor(0.2);
  EXPECT_TRUE(star->activeSelf());
  world.RunFor(0.2);
  EXPECT_FALSE(star->activeSelf());
  // A node gone before the end of the wait is left alone.
  Node* gone = Node::Create("Gone");
  host->StartCoroutine(Extensions::HideDelay(gone, 0.1f));
  // The node is destroyed before the coroutine's wait is over; the run below must get past that
  // moment without touching it.
  engine::DestroyImmediate(gone);
  world.RunFor(0.2);
}

TEST_F(Scene, LookAt2DTurnsTheNodesUpTowardsTheTarget) {
  Node* o = Node::Create("Strzalka");
  Node* target = Node::Create("Cel");
  target->SetPosition({0, 5, 0});
  Extensions::LookAt2D(o, target, 1);  // straight up: 90 + 90 degrees about z
  EXPECT_NEAR(o->eulerAngles().z, 180, 1e-3f);
  // For a direction straight up this helper expects no turn at all. At speed 1 the node gets there
  // in a single call, from the 180 degrees left by the call above.
  Extensions::LookRotation2D(o, {0, 1}, 1);
  EXPECT_NEAR(engine::math::Angle(o->rotation(), engine::math::Identity()), 0, 1e-2f);
  // Half the turn speed gets part of the way.
  Extensions::LookRotation2D(o, {-1, 0}, 0.5f);
  // A direction to the left means 90 degrees about z. From the 0 reached above, a speed of 0.5
  // goes half the way, to 45.
  EXPECT_NEAR(o->eulerAngles().z, 45, 1e-2f);
}

TEST_F(Scene, ForwardAndRightOnlyKeepTheNodesOwnAxes) {
  Node* n = Node::Create("Kierunek");
  n->SetEulerAngles({0, 0, 90});  // its x axis points up, its y axis to the left
  // The forward axis is the node's y, which now points to (-1, 0). The vector (1, 0) lies wholly
  // along that line and comes back unchanged, sign included.
  const Vector2 f = Extensions::ForwardOnly(n, {1, 0});
  // The right axis is the node's x, now (0, 1), so only the second component of (1, 2) remains.
  const Vector2 r = Extensions::RightOnly(n, {1, 2});
  EXPECT_NEAR(f.x, 1, 1e-5f);
  EXPECT_NEAR(f.y, 0, 1e-5f);
  EXPECT_NEAR(r.x, 0, 1e-5f);
  EXPECT_NEAR(r.y, 2, 1e-5f);
}

TEST_F(Scene, CalculateBoundsTakesEveryActiveSpriteRenderer) {
  Node* root = SpriteNode("Obraz", 2, 1, {0, 0, 0});
  SpriteNode("Ramka", 1, 1, {3, 2, 0}, root);
  Node* hidden = SpriteNode("Ukryty", 1, 1, {-10, 0, 0}, root);
  // If the inactive sprite were counted, the left edge would be at -10.5 and not at -1.
  hidden->SetActive(false);
  const Bounds b = Extensions::CalculateBounds(root);
  EXPECT_EQ(b.min(), Vector3(-1, -0.5f, 0));
  // The frame sprite is 1 x 1 around (3, 2), so it reaches 3.5 and 2.5, while the lower corner
  // comes from the root's own 2 x 1 sprite.
  EXPECT_EQ(b.max(), Vector3(3.5f, 2.5f, 0));
  // With no sprite to measure the box is empty rather than an error.
  EXPECT_EQ(Extensions::CalculateBounds(Node::Create("Pusty")).extents, Vector3(0));
}

TEST_F(Scene, FitScalesAndCentresOnTheOthersSprites) {
  Node* go = SpriteNode("Litera", 1, 1, {5, 5, 0});
  go->SetLocalScale({3, 3, 3});
  Node* fit = SpriteNode("Pole", 4, 2, {1, 1, 0});
  fit->SetLocalScale({1, 1, 1});
  Extensions::Fit(go, fit);
  // The old scale of 3 must not enter the result: the sprite is measured at its own size of 1 x 1.
  // The smaller of the two ratios keeps the proportions and keeps the sprite inside the field.
  EXPECT_EQ(go->localScale(), Vector3(2, 2, 2));  // min(4 / 1, 2 / 1)
  EXPECT_EQ(go->position(), Vector3(1, 1, 0));
  // With a reference node, that node is scaled and moved; the sprite keeps its scale.
  Node* ref = Node::Create("Ref");
  go->SetParent(ref);
  go->SetLocalScale({3, 3, 3});
  Extensions::Fit(go, fit, ref);
  EXPECT_EQ(ref->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(go->localScale(), Vector3(3, 3, 3));
}

TEST_F(Scene, FitWithNothingToMeasureSaysSo) {
  Node* go = Node::Create("Pusty");
  Node* fit = SpriteNode("Pole", 4, 2, {0, 0, 0});
  Extensions::Fit(go, fit);
  // The logged text names the fitted node first and then the one it should fit.
  EXPECT_TRUE(world.HasLog("Bounds Pusty lub Pole wynosi zero"));
}

TEST_F(Scene, FittingByColliderMeasuresItAtUnitScale) {
  Node* go = Node::Create("Kostka");
  go->SetPosition({2, 0, 0});
  go->SetLocalScale({5, 5, 5});
  go->AddComponent<engine::BoxCollider2D>()->size = {2, 1};
  const Bounds target({0, 0, 0}, {4, 4, 0});
  // At scale 1 the collider is 2 x 1, so a 4 x 4 target gives min(4 / 2, 4 / 1) = 2. Measured at
  // the node's present scale of 5 it would be 10 wide and give 0.4.
  EXPECT_EQ(Extensions::ScaleToFitByCollider(go, target), Vector3(2, 2, 2));
  EXPECT_EQ(go->localScale(), Vector3(5, 5, 5));  // put back
  // Unlike the call above, this one applies the scale and also moves the node to the centre of the
  // target.
  Extensions::FitByCollider(go, target);
  EXPECT_EQ(go->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(go->position(), Vector3(0, 0, 0));
  // An empty target gives a zero scale and a log entry, and so does a node without a collider
  // further down. A caller that applies the result blindly would make its node vanish.
  EXPECT_EQ(Extensions::ScaleToFitByCollider(go, Bounds()), Vector3(0, 0, 0));
  EXPECT_TRUE(world.HasLog("Zadany Bounds wynosi zero"));
  EXPECT_EQ(Extensions::ScaleToFitByCollider(Node::Create("Bez"), target), Vector3(0, 0, 0));
  EXPECT_TRUE(world.HasLog("Bounds Bez wynosi zero"));
}

TEST_F(Scene, AnchorToTheEdgesOfTheMainCamerasView) {
  engine::Camera* cam = MainCamera();
  Node* o = Node::Create("Chmura");
  o->SetPosition({0, 3, 0});
  o->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
  // The third number is the distance from the camera: 10 ahead of z = -10 is the plane z = 0 in
  // which the cloud stands.
  const float left = cam->ScreenToWorldPoint({0, 0, 10}).x;
  // The collider is 2 wide, so the centre stops 1 unit inside the edge and the cloud's side
  // touches it. The new x is returned as well as set.
  EXPECT_NEAR(Extensions::AnchorToLeft(o), left + 1, 1e-4f);
  EXPECT_NEAR(o->position().x, left + 1, 1e-4f);
  EXPECT_EQ(o->position().y, 3);
  // The camera stands at x = 0, so its view is symmetrical and the right edge is the left one with
  // its sign changed.
  EXPECT_NEAR(Extensions::AnchorToRight(o), -left - 1, 1e-4f);
  o->SetActive(false);
  Extensions::AnchorToLeft(o);
  EXPECT_TRUE(world.HasLog("Chmura jest nieaktywny - mozliwy blad!!"));
}

TEST_F(Scene, DistributeHaltonStartsAtIndexTenTwentyAndKeepsDepth) {
  std::vector<Node*> nodes = {Node::Create("a"), Node::Create("b")};
  nodes[0]->SetLocalPosition({0, 0, 7});
  Extensions::DistributeHalton(engine::Rect(10, 20, 100, 50), nodes, true);
  // The first node takes index 1020 and the next one 1021; base 2 spreads the nodes along x and
  // base 3 along y. With the offset and width of the area, x is 10 + 100 * 0.249, about 34.9.
  EXPECT_FLOAT_EQ(nodes[0]->localPosition().x, 10 + 100 * 0.2490234375f);
  EXPECT_FLOAT_EQ(nodes[0]->localPosition().y, 20 + 50 * Extensions::HaltonSequence(1020, 3));
  // Only x and y are spread; the depth set before the call remains.
  EXPECT_EQ(nodes[0]->localPosition().z, 7);
  EXPECT_FLOAT_EQ(nodes[1]->localPosition().x, 10 + 100 * Extensions::HaltonSequence(1021, 2));
}

TEST_F(Scene, DistributeGridPutsEachOnItsOwnGridPoint) {
  std::vector<Node*> nodes;
  for (int i = 0; i < 6; ++i) nodes.push_back(Node::Create("n"));
  Extensions::DistributeGrid(engine::Rect(0, 0, 10, 20), nodes, 3, 2, 0, false);
  std::vector<std::pair<float, float>> seen;
  for (Node* n : nodes) {
    const Vector3 p = n->position();
    // Three columns across a width of 10 stand on both borders and in the middle, 10 / (3 - 1) = 5
    // apart; two rows stand at 0 and 20.
    EXPECT_TRUE(p.x == 0 || p.x == 5 || p.x == 10);
    EXPECT_TRUE(p.y == 0 || p.y == 20);
    seen.emplace_back(p.x, p.y);
  }
  // Which node gets which point is left open. Sorting brings equal points together, so unique
  // finds nothing to drop only if the six nodes fill six different cells.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());  // all six cells
  // The collider form spans the collider's box.
  Node* area = Node::Create("Area");
  auto* box = area->AddComponent<engine::BoxCollider2D>();
  box->size = {4, 4};
  box->offset = {10, 0};
  std::vector<Node*> one = {Node::Create("o")};
  Extensions::DistributeGrid(*box, one, 2, 2, 0, true);
  // The box is 4 wide around an offset of 10, so with two columns x can only be 8 or 12.
  EXPECT_TRUE(one[0]->localPosition().x == 8 || one[0]->localPosition().x == 12);
}

TEST_F(Scene, Colliders2DSetActiveReachesEveryDescendant) {
  Node* root = Node::Create("Menu");
  Node* child = Node::Create("Child", root);
  // The child is made inactive so that a search that skips inactive nodes would miss its collider.
  child->SetActive(false);
  auto* a = root->AddComponent<engine::BoxCollider2D>();
  auto* b = child->AddComponent<engine::BoxCollider2D>();
  Extensions::Colliders2DSetActive(root, false);
  EXPECT_FALSE(a->enabled());
  EXPECT_FALSE(b->enabled());
  Extensions::Colliders2DSetActive(root, true);
  EXPECT_TRUE(b->enabled());
}

TEST_F(Scene, AUniqueIdentifierIsTheLocalTicksThenTheInstanceNumber) {
  Node* n = Node::Create("n");
  const std::string id = Extensions::GetUniqueIdentifier(n);
  const std::string number = std::to_string(n->GetInstanceID());
  ASSERT_GT(id.size(), number.size());
  // The instance number has no fixed length, so it is compared from the end of the identifier.
  EXPECT_EQ(id.substr(id.size() - number.size()), number);
  // 18 digits of ticks in this century, after the Unix epoch's tick count.
  const long long ticks = std::stoll(id.substr(0, 18));
  // A tick is 100 nanoseconds, so the second term is 1.6 billion seconds past the epoch. Seconds
  // or milliseconds used by mistake would stay far below the sum.
  EXPECT_GT(ticks, 621355968000000000LL + 16000000000000000LL);
}

TEST_F(Scene, ScreenVectorToWorldUsesTheMainCamerasSize) {
  engine::Camera* cam = MainCamera();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  // The point (640, 640) is the one that maps to zero on both axes.
  const Vector3 centre = Extensions::ScreenVectorToWorld({640, 640}, 10);
  EXPECT_NEAR(centre.x, 0, 1e-5f);
  EXPECT_NEAR(centre.y, 0, 1e-5f);
  const Vector3 right = Extensions::ScreenVectorToWorld({1280, 640}, 10);
  // 640 pixels to the right of that point give half of the camera's size times its aspect: about
  // 4.44 units for size 5 at 16:9.
  EXPECT_NEAR(right.x, 5 * cam->aspect() * 0.5f, 1e-4f);
}

}  // namespace
