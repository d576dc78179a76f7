/*
 * Checks how a camera maps world points to the screen and back, which boxes its frustum accepts,
 * and which camera counts as the main one. Most tests share one camera made by the fixture, at the
 * origin and looking along +z, and adjust it before they measure. Screen points are in pixels with
 * y growing upwards, and their z is the depth along the view direction, which is what lets a point
 * be turned back into a world position. The size of the screen is static state that outlives a
 * test, so it is reset around each one.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/node.h"
#include "platform/render/screen.h"
#include "support/test_world.h"

using engine::Bounds;
using engine::Camera;
using engine::Node;
using engine::Screen;
using engine::Vector3;

namespace {

// A failure is reported at these lines and not at the caller's, so looping callers add a
// SCOPED_TRACE to tell which case it was.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The defaults of the camera matter here: later tests rely on a field of view of 60 degrees, a
// near plane at 0.3 and a far plane at 1000 without setting them.
struct CameraTest : ::testing::Test {
  test::TestWorld world;
  Node* node = nullptr;
  Camera* cam = nullptr;
  void SetUp() override {
    Screen::Reset();  // 1280 x 720
    world.NewScene();
    node = Node::Create("camera");
    cam = node->AddComponent<Camera>();
  }
  // Some tests change the resolution and do not put it back themselves.
  void TearDown() override { Screen::Reset(); }
};

TEST_F(CameraTest, APointOnTheOpticalAxisProjectsToTheScreenCentre) {
  struct Case {
    const char* name;
    Vector3 position;
    Vector3 euler;
    bool orthographic;
    float distance;
  };
  const Case cases[] = {
      {"at the origin looking down +z", {0, 0, 0}, {0, 0, 0}, false, 5},
      {"the board camera, tilted down", {0, 6, -8.3f}, {35, 0, 0}, false, 10},
      {"turned and rolled", {3, -2, 7}, {-20, 135, 40}, false, 2.5f},
      {"orthographic, turned", {1, 2, 3}, {10, -70, 0}, true, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->SetPosition(c.position);
    node->SetEulerAngles(c.euler);
    cam->orthographic = c.orthographic;
    // Depth is measured along forward, so a point built this way must come back with z equal to
    // the distance, whatever the rotation or the projection.
    Vector3 onAxis = c.position + node->forward() * c.distance;
    ExpectNear(cam->WorldToScreenPoint(onAxis), {640, 360, c.distance});
    ExpectNear(cam->WorldToViewportPoint(onAxis), {0.5f, 0.5f, c.distance}, 1e-5f);
  }
}

TEST_F(CameraTest, ProjectsPointsAsWorkedOutByHand) {
  // Camera at the origin, no rotation, 1280 x 720 (aspect 16:9).
  struct Case {
    const char* name;
    bool orthographic;
    float fov;
    Vector3 world;
    // Pixels in x and y, depth in z. The first case gives x = 640 + 180 = 820, y = 360 + 180 = 540
    // and z = 2.
    Vector3 screen;
  };
  const Case cases[] = {
      // fov 90: y_ndc = y / (z tan 45) = 0.5, x_ndc = x / (z tan 45 * 16/9) = 0.28125
      {"fov 90", false, 90, {1, 1, 2}, {640 + 0.28125f * 640, 360 + 0.5f * 360, 2}},
      // fov 60: tan 30 = 0.57735; y_ndc = -1 / (4 * 0.57735) = -0.43301
      {"fov 60, below the axis", false, 60, {0, -1, 4}, {640, 360 - 0.43301f * 360, 4}},
      // the top edge of a fov 60 view at depth 10 is y = 10 tan 30 = 5.7735
      {"top edge", false, 60, {0, 5.7735f, 10}, {640, 720, 10}},
      // orthographic size 5: y_ndc = 2.5 / 5, x_ndc = 4 / (5 * 16/9) = 0.45
      {"orthographic", true, 60, {4, 2.5f, 10}, {640 + 0.45f * 640, 360 + 0.5f * 360, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam->orthographic = c.orthographic;
    // Has no effect on the orthographic row, where the size of the view sets the scale instead.
    cam->fieldOfView = c.fov;
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.01f);
  }
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
  node->SetPosition({1, 5, -9});
  node->SetEulerAngles({25, -15, 5});
  const Vector3 points[] = {{0, 0, 0}, {3, 1, 2}, {-4, -1, 10}, {1, 5, 30}};
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (const Vector3& p : points) {
      SCOPED_TRACE(::testing::Message() << (ortho ? "orthographic " : "perspective ") << p.x << ","
                                        << p.y << "," << p.z);
      // The round trip works only because the projected point carries its depth; x and y alone
      // would fix a ray and not a point.
      ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 2e-3f);
      ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 2e-3f);
    }
  }
}

TEST_F(CameraTest, RaysThroughAScreenPointStartOnTheNearPlaneAndPassThroughWhatIsThere) {
  node->SetPosition({0, 6, -8.3f});
  node->SetEulerAngles({35, 10, 0});
  const Vector3 points[] = {{0, 0, 0}, {2, 0, 1}, {-3, 1, -2}};
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (const Vector3& p : points) {
      SCOPED_TRACE(::testing::Message() << (ortho ? "orthographic " : "perspective ") << p.x << ","
                                        << p.y << "," << p.z);
      engine::Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
      // The ray's origin is at the near plane's depth.
      float originDepth = glm::dot(ray.origin - node->position(), node->forward());
      EXPECT_NEAR(originDepth, cam->nearClipPlane, 1e-4f);
      // p lies on the ray.
      Vector3 toP = p - ray.origin;
      // Takes away the part of toP that runs along the ray; what remains is the distance of p from
      // it. This holds because the direction has unit length.
      Vector3 off = toP - ray.direction * glm::dot(toP, ray.direction);
      EXPECT_NEAR(glm::length(off), 0, 1e-3f);
      // The distance alone would also accept a point behind the origin, on the backward extension
      // of the ray.
      EXPECT_GT(glm::dot(toP, ray.direction), 0);
    }
  }
  // The loop leaves the camera orthographic, where every ray runs along forward. Back in
  // perspective, only the centre pixel gives that direction.
  cam->orthographic = false;
  ExpectNear(cam->ScreenPointToRay(engine::Vector2(640, 360)).direction, node->forward(), 1e-5f);
}

TEST_F(CameraTest, TheViewportRectPlacesAndShapesTheView) {
  cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  EXPECT_NEAR(cam->aspect(), 640.0f / 720.0f, 1e-6f);
  EXPECT_EQ(cam->pixelWidth(), 640);
  // The result is in pixels of the whole screen, not of the view: the right half starts at 640 and
  // its middle is 640 + 320 = 960.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {960, 360, 5});
  // The right edge of this narrower view at depth 10: x = 10 tan 30 * 640 / 720.
  float edge = 10 * std::tan(glm::radians(30.0f)) * 640.0f / 720.0f;
  EXPECT_NEAR(cam->WorldToScreenPoint({edge, 0, 10}).x, 1280, 0.01f);
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
  EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-6f);
  Screen::SetResolution(720, 1280);
  EXPECT_NEAR(cam->aspect(), 720.0f / 1280.0f, 1e-6f);
  // An aspect set by hand replaces the computed one until ResetAspect makes the camera follow the
  // screen again.
  cam->SetAspect(2);
  EXPECT_FLOAT_EQ(cam->aspect(), 2);
  cam->ResetAspect();
  EXPECT_NEAR(cam->aspect(), 720.0f / 1280.0f, 1e-6f);
}

TEST_F(CameraTest, FrustumTestsAtTheEdges) {
  // fov 60 at 16:9: at depth 10 the view reaches x = +-10 tan 30 * 16/9 = +-10.264.
  const float halfWidth = 10 * std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;
  struct Case {
    const char* name;
    Bounds box;
    bool visible;
  };
  const Case cases[] = {
      {"in the middle", Bounds({0, 0, 10}, {1, 1, 1}), true},
      {"straddling the right edge", Bounds({halfWidth + 0.4f, 0, 10}, {1, 1, 1}), true},
      {"clear of the right edge", Bounds({halfWidth + 1.5f, 0, 10}, {1, 1, 1}), false},
      {"clear of the left edge", Bounds({-halfWidth - 1.5f, 0, 10}, {1, 1, 1}), false},
      {"above the top", Bounds({0, 5.7735f + 1.5f, 10}, {1, 1, 1}), false},
      {"behind the camera", Bounds({0, 0, -5}, {1, 1, 1}), false},
      {"before the near plane", Bounds({0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}), false},
      {"across the near plane", Bounds({0, 0, 0.3f}, {0.1f, 0.1f, 0.1f}), true},
      {"past the far plane", Bounds({0, 0, 1002}, {2, 2, 2}), false},
      {"across the far plane", Bounds({0, 0, 1000}, {2, 2, 2}), true},
  };
  // Computed once for all the rows, which is valid because the camera does not change between
  // them.
  auto planes = cam->CalculateFrustumPlanes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Camera::TestPlanesAABB(planes, c.box), c.visible);
  }
  // Order left, right, bottom, top, near, far; normals inwards.
  ExpectNear(planes[4].normal, {0, 0, 1}, 1e-5f);
  // A point is inside a plane when dot(normal, point) + distance is not negative. For the near
  // plane this is z - 0.3, for the far plane 1000 - z, hence the opposite signs.
  EXPECT_NEAR(planes[4].distance, -0.3f, 1e-4f);
  ExpectNear(planes[5].normal, {0, 0, -1}, 1e-5f);
  EXPECT_NEAR(planes[5].distance, 1000, 1e-3f);
  EXPECT_GT(planes[0].normal.x, 0);
  EXPECT_LT(planes[1].normal.x, 0);
  EXPECT_GT(planes[2].normal.y, 0);
  EXPECT_LT(planes[3].normal.y, 0);
}

TEST_F(CameraTest, FrustumPlanesTurnWithTheCamera) {
  node->SetPosition({0, 6, -8.3f});
  node->SetEulerAngles({0, 90, 0});  // looking down +x
  auto planes = cam->CalculateFrustumPlanes();
  EXPECT_TRUE(Camera::TestPlanesAABB(planes, Bounds({10, 6, -8.3f}, {1, 1, 1})));
  // At a height of 6 and 13.3 units along +z, this box would be in view without the turn, so
  // planes that ignored the rotation would fail here.
  EXPECT_FALSE(Camera::TestPlanesAABB(planes, Bounds({0, 6, 5}, {1, 1, 1})));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  struct Case {
    const char* name;
    bool tagged, enabled, active;
    bool isMain;
  };
  const Case cases[] = {
      {"tagged, enabled, active", true, true, true, true},
      {"untagged", false, true, true, false},
      {"disabled", true, false, true, false},
      {"on an inactive node", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's camera is still alive and enabled, yet the counts below expect at most 1: only
    // the cameras of the world made here may be counted.
    test::TestWorld w;
    w.NewScene();
    Node* n = Node::Create("cam");
    if (c.tagged) n->tag = "MainCamera";
    Camera* k = n->AddComponent<Camera>();
    k->SetEnabled(c.enabled);
    // Enabled and active are separate conditions; a camera that fails either one is left out of
    // the count as well as out of main.
    n->SetActive(c.active);
    EXPECT_EQ(Camera::main() == k, c.isMain);
    EXPECT_EQ(Camera::allCamerasCount(), c.enabled && c.active ? 1 : 0);
  }
}

TEST_F(CameraTest, AllCamerasFollowsEnablingAndDestruction) {
  node->tag = "MainCamera";
  Node* other = Node::Create("overlay");
  other->tag = "MainCamera";
  Camera* overlay = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  // Both cameras carry the tag, so the one created first wins.
  EXPECT_EQ(Camera::main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), overlay);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  engine::DestroyImmediate(other);
  // No frame is run, so the destroyed camera must leave the list at once. The other one is still
  // disabled, which leaves no main camera although its tag is set.
  EXPECT_EQ(Camera::allCamerasCount(), 0);
  EXPECT_EQ(Camera::main(), nullptr);
}

// Runs without the fixture, so it resets the static screen itself at both ends.
TEST(ScreenTest, TurningToPortraitSwapsTheSides) {
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
  Screen::SetOrientation(engine::ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  Screen::SetOrientation(engine::ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(Screen::width(), 720);
  Screen::SetOrientation(engine::ScreenOrientation::LandscapeRight);
  EXPECT_EQ(Screen::width(), 1280);
  // Each side is raised to at least 1, so a zero or negative size cannot lead to a division by
  // zero in the aspect.
  Screen::SetResolution(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::Reset();
}

}  // namespace
