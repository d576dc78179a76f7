// The world's rotation conventions and transforms through a parent.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "support/test_world.h"

namespace {

using engine::Node;
using engine::Quaternion;
using engine::Vector3;
namespace math = engine::math;

// The tolerance is absolute and applies to each component. The default suits coordinates of a few
// units; the checks on angles in degrees pass a wider one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Several angle triples can describe one rotation, so readBack, the triple expected from
// EulerAngles, may differ from the degrees that went in.
struct EulerCase {
  const char* name;
  Vector3 degrees;
  Vector3 readBack;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, ReadsBackTheSameRotationWithAnglesInAFullTurn) {
  const EulerCase& c = GetParam();
  const Quaternion q = math::Euler(c.degrees);
  const Vector3 back = math::EulerAngles(q);
  // The range is half open: a full turn has to read as 0, never as 360.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(back[i], 0) << i;
    EXPECT_LT(back[i], 360) << i;
  }
  ExpectNear(back, c.readBack, 1e-2f);
  // Compares the rotations themselves, so the angles read back must rebuild q even where they
  // differ from the input.
  EXPECT_LT(math::Angle(math::Euler(back), q), 1e-2f);
}

// Negative angles gain a full turn (-80 becomes 280) and larger ones lose it (370 becomes 10). An
// x of 120 reads back as 180 - 120 = 60 with y and z turned by 180, which is the same rotation. At
// x = 90 or 270, y and z turn about the same line and cannot be told apart, so the whole turn is
// expected in y and z is 0. The rows at 89.5 and 89.9 must still keep y and z separate.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerTest,
    ::testing::Values(EulerCase{"Identity", {0, 0, 0}, {0, 0, 0}},
                      EulerCase{"AboutX", {30, 0, 0}, {30, 0, 0}},
                      EulerCase{"AboutY", {0, 45, 0}, {0, 45, 0}},
                      EulerCase{"AboutZ", {0, 0, 60}, {0, 0, 60}},
                      EulerCase{"AllThree", {10, 20, 30}, {10, 20, 30}},
                      EulerCase{"NegativeX", {-80, 0, 0}, {280, 0, 0}},
                      EulerCase{"NegativeY", {0, -90, 0}, {0, 270, 0}},
                      EulerCase{"BeyondAFullTurn", {350, 370, -10}, {350, 10, 350}},
                      EulerCase{"StraightDown", {90, 30, 0}, {90, 30, 0}},
                      EulerCase{"StraightUp", {270, 30, 0}, {270, 30, 0}},
                      EulerCase{"NearlyStraightDown", {89.5f, 30, 20}, {89.5f, 30, 20}},
                      EulerCase{"AlmostStraightDown", {89.9f, 30, 20}, {89.9f, 30, 20}},
                      EulerCase{"AlmostStraightUp", {-89.9f, 30, 20}, {270.1f, 30, 20}},
                      EulerCase{"OverTheTop", {120, 0, 0}, {60, 180, 180}},
                      EulerCase{"TurnedAround", {45, 180, 0}, {45, 180, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// In the rows that turn about two axes, the vector is chosen so that the opposite order would give
// a different result.
struct OrderCase {
  const char* name;
  Vector3 degrees;
  Vector3 vector;
  Vector3 expected;
};

class EulerOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EulerOrderTest, TurnsAboutZThenXThenY) {
  const OrderCase& c = GetParam();
  ExpectNear(math::Euler(c.degrees) * c.vector, c.expected);
}

// In the third row, turning about x first would leave right alone and z would then take it to up,
// not forward. The last row uses one axis and fixes only the direction of the turn.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerOrderTest,
    ::testing::Values(
        // z first: right turns to up, which y leaves alone (y first would give back).
        OrderCase{"ZBeforeY", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        // x first: forward turns to down, which y leaves alone (y first would give right).
        OrderCase{"XBeforeY", {90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
        // z first: right turns to up, which x turns to forward.
        OrderCase{"ZBeforeX", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        OrderCase{"YTurnsForwardToRight", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A positive turn about x tilts forward down, so -80 lifts it to about (0, 0.985, 0.174). Right
// lies on the axis and does not move.
TEST(MathTest, MinusEightyDegreesAboutXTiltsForwardUpwardAndKeepsRight) {
  const Quaternion q = math::Euler(-80, 0, 0);
  // Euler takes degrees, while the standard sine and cosine take radians.
  const float radians = glm::radians(80.0f);
  ExpectNear(q * math::Forward, {0, std::sin(radians), std::cos(radians)});
  ExpectNear(q * math::Right, math::Right);
  ExpectNear(math::EulerAngles(q), {280, 0, 0}, 1e-3f);
}

// --- nodes ---

class TransformTest : public ::testing::Test {
 protected:
  // Has to stay above scene: members are initialized in the order of declaration, and scene is
  // made by calling this world.
  test::TestWorld world;
  engine::Scene& scene = world.NewScene();
};

struct LookCase {
  const char* name;
  Vector3 from;
  Vector3 target;
};

// TransformTest is already a gtest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class LookAtTest : public TransformTest, public ::testing::WithParamInterface<LookCase> {};

// The parent is turned and tilted on purpose. LookAt must produce the right rotation in the world,
// and one stored as a local rotation without allowing for the parent would lean with it.
TEST_P(LookAtTest, PointsForwardAtTheTargetAndStaysUpright) {
  const LookCase& c = GetParam();
  Node* parent = Node::Create("parent");
  parent->SetLocalEulerAngles({0, 90, 20});
  parent->SetLocalPosition({1, 0, 0});
  Node* node = Node::Create("node", parent);
  // Sets the world position, so the parent's offset does not shift the starting point. It comes
  // before LookAt because the direction depends on it.
  node->SetPosition(c.from);
  node->LookAt(c.target);
  ExpectNear(node->forward(), glm::normalize(c.target - c.from));
  EXPECT_NEAR(node->right().y, 0, 1e-4f) << "the horizon stays level";
  // A level right vector is also what a node rolled by 180 degrees has, so the up vector has to be
  // checked as well.
  EXPECT_GT(node->up().y, 0) << "not upside down";
}

// No row looks straight up or down, because there the horizon is undefined; straight up has a test
// of its own below.
INSTANTIATE_TEST_SUITE_P(Cases, LookAtTest,
                         ::testing::Values(LookCase{"Ahead", {0, 0, 0}, {0, 0, 5}},
                                           LookCase{"ToTheRight", {0, 0, 0}, {5, 0, 0}},
                                           LookCase{"Behind", {0, 0, 0}, {0, 0, -5}},
                                           LookCase{"DownOnTheBoard", {0, 10, -4}, {0, 0, 0}},
                                           LookCase{"UpAndAside", {1, 1, 1}, {4, 6, -2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The direction runs along the world's up axis and leaves the roll open, so only forward is
// checked.
TEST_F(TransformTest, LookingStraightUpStillPointsAtTheTarget) {
  Node* node = Node::Create("node");
  node->LookAt({0, 5, 0});
  ExpectNear(node->forward(), {0, 1, 0});
}

// The direction to the own position has zero length and cannot be normalized. The comparison is
// exact: the rotation must be left as it was. It starts away from identity so that a reset would
// show.
TEST_F(TransformTest, LookAtTheOwnPositionChangesNothing) {
  Node* node = Node::Create("node");
  node->SetLocalEulerAngles({0, 30, 0});
  const Quaternion before = node->rotation();
  node->LookAt(node->position());
  EXPECT_EQ(node->rotation(), before);
}

struct PointCase {
  const char* name;
  Vector3 local;
  Vector3 world;
};

// A parent at (1, 2, 3), turned 90 degrees about y and scaled twice.
class ParentSpaceTest : public TransformTest, public ::testing::WithParamInterface<PointCase> {
 protected:
  // Runs after the members are constructed, so the scene already exists when the parent is
  // created.
  void SetUp() override {
    parent = Node::Create("parent");
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
  }
  Node* parent = nullptr;
};

// Checks the same pair of points four ways: into the world, back again, through a child placed
// locally, and through a child placed in the world.
TEST_P(ParentSpaceTest, TransformPointAndItsInverseMatch) {
  const PointCase& c = GetParam();
  ExpectNear(parent->TransformPoint(c.local), c.world);
  ExpectNear(parent->InverseTransformPoint(c.world), c.local);
  Node* child = Node::Create("child", parent);
  child->SetLocalPosition(c.local);
  ExpectNear(child->position(), c.world);
  child->SetPosition(c.world + Vector3(0, 1, 0));
  // One up in the world is half a step up in the parent, which is twice as large.
  ExpectNear(child->localPosition(), c.local + Vector3(0, 0.5f, 0));
}

// The order is scale, turn, move. For Mixed, (1, -1, 0.5) doubles to (2, -2, 1), the turn about y
// makes it (1, -2, -2), and adding (1, 2, 3) gives (2, 0, 1).
INSTANTIATE_TEST_SUITE_P(Cases, ParentSpaceTest,
                         ::testing::Values(PointCase{"Origin", {0, 0, 0}, {1, 2, 3}},
                                           PointCase{"Right", {1, 0, 0}, {1, 2, 1}},
                                           PointCase{"Up", {0, 1, 0}, {1, 4, 3}},
                                           PointCase{"Forward", {0, 0, 1}, {3, 2, 3}},
                                           PointCase{"Mixed", {1, -1, 0.5f}, {2, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parent's scale differs per axis and the child is turned inside it, so the inverse has to
// undo one level at a time in reverse order.
TEST_F(TransformTest, PointsGoThroughTwoLevelsAndBack) {
  Node* parent = Node::Create("parent");
  parent->SetLocalPosition({-2, 0, 5});
  parent->SetLocalEulerAngles({30, 60, 10});
  parent->SetLocalScale({2, 1, 0.5f});
  Node* child = Node::Create("child", parent);
  child->SetLocalPosition({1, 2, 3});
  child->SetLocalEulerAngles({0, -45, 90});
  child->SetLocalScale({3, 3, 3});
  for (const Vector3& p : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(-3, 7, 0.25f)}) {
    ExpectNear(child->InverseTransformPoint(child->TransformPoint(p)), p);
    // Writes the child's own step out by hand, scale by 3, then rotation, then offset, and leaves
    // the rest to the parent.
    ExpectNear(
        child->TransformPoint(p),
        parent->TransformPoint(child->localPosition() + child->localRotation() * (3.0f * p)));
  }
}

// A unit direction must stay one unit long in both calls; a scaled one would come out four times
// as long or as short.
TEST_F(TransformTest, DirectionsIgnoreScale) {
  Node* parent = Node::Create("parent");
  parent->SetLocalScale({4, 4, 4});
  parent->SetLocalEulerAngles({0, 90, 0});
  ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

// The version is compared only for growth, not for a fixed step. The unrelated node shows that a
// move does not touch every version.
TEST_F(TransformTest, MovingAParentCountsAsAChangeOfItsChildren) {
  Node* parent = Node::Create("parent");
  Node* child = Node::Create("child", parent);
  Node* other = Node::Create("other");
  const std::uint64_t before = child->TransformVersion();
  const std::uint64_t otherBefore = other->TransformVersion();
  parent->SetLocalPosition({0, 1, 0});
  EXPECT_GT(child->TransformVersion(), before);
  EXPECT_EQ(other->TransformVersion(), otherBefore);
  const std::uint64_t moved = child->TransformVersion();
  // A new parent can change where the child is in the world, so this too has to raise the version.
  child->SetParent(other);
  EXPECT_GT(child->TransformVersion(), moved);
}

}  // namespace
