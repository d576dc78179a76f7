// The stage menu as the game scene's menu file sets it up: the rig with its camera, the
// twelve cubes and the star burst, with stand-in stages, played with real touches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "board/gwiazdki.h"
#include "board/hue_rotator.h"
#include "board/kostka_menu.h"
#include "board/touch_controller.h"
#include "game/etap.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/gesture/tap_gesture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "support/generated_content.h"
#include "support/test_world.h"
#include "support/touch_script.h"

using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// The menu file, stand-ins for the twelve stages (only the first unlocked) and a
// controller that is only data.
struct MenuSceneTest : ::testing::Test {
  test::TestWorld world;
  Node* rig = nullptr;
  engine::Camera* cam = nullptr;
  Tessaro* tessaro = nullptr;

  // The cubes wear their stages' faces, which the content generator makes.
  test::GeneratedResources resources;

  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once and gtest then leaves the test body out, so the rig,
    // camera and controller pointers that are still null are not used.
    if (!resources.available())
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    RegisterGameTypes();
    engine::Screen::Reset();
    nlohmann::json stages = nlohmann::json::array();
    for (int n = 1; n <= 12; ++n) {
      char name[8];
      // Two digits with a leading zero, so stage 7 becomes "07" and its references read
      // "/Menu/KostkaMenu07", the same form that Cube() looks up. A name without the zero would
      // match no cube from 1 to 9.
      std::snprintf(name, sizeof name, "%02d", n);
      stages.push_back(
          {{"name", std::string("Etap") + name},
           {"components",
            {{{"type", "Etap"},
              {"fields",
               {{"etap", n},
                {"aktywny", n == 1},
                {"kostkaMenu", std::string("/Menu/KostkaMenu") + name},
                {"sphereAktywny", std::string("/Menu/KostkaMenu") + name + "/SphereAktywny"}}}}}}});
    }
    const auto menu = test::TestWorld::SourceDir() / "data/scenes/game/menu.json";
    // The scene is put together here and written to the world's data folder, away from the menu
    // file, so the include names that file by its path from the source folder. The Tessaro node is
    // inactive: the tests use the component's fields without the node taking part in the scene.
    nlohmann::json scene = {
        {"name", "menu"},
        {"nodes",
         {{{"include", menu.string()}},
          {{"name", "Etapy"}, {"children", stages}},
          {{"name", "Tessaro"}, {"active", false}, {"components", {{{"type", "Tessaro"}}}}}}}};
    const auto path = world.dataDir() / "menu_scene.json";
    std::ofstream(path) << scene.dump(2);
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(path.string(), &error)) << error;

    auto& e = world.engine();
    rig = e.activeScene()->FindPath("/TouchController");
    ASSERT_NE(rig, nullptr);
    cam = rig->Find("CameraMenu")->GetComponent<engine::Camera>();
    // The argument true lets the search find the component although its node is inactive.
    tessaro = e.FindObjectOfType<Tessaro>(true);
    ASSERT_NE(tessaro, nullptr);
    // The controller's links are filled in by hand, and its state is set to the cube menu, before
    // the first frames run. The tests therefore start with a controller that already knows its
    // rig, camera and star burst.
    tessaro->touchController = rig;
    tessaro->cameraMenu = cam;
    tessaro->gwiazdki = e.activeScene()->FindPath("/Gwiazdki")->GetComponent<Gwiazdki>();
    tessaro->gdzieJestesmy = GdzieJestesmy::MenuKostki;
    world.RunFrames(2);
  }

  // Takes the stage number from 1 to 12, not an index from 0.
  Node* Cube(int n) const {
    char path[32];
    std::snprintf(path, sizeof path, "/Menu/KostkaMenu%02d", n);
    return world_scene()->FindPath(path);
  }
  // The cast lets the const lookup above reach the engine through the fixture's world.
  engine::Scene* world_scene() const {
    return const_cast<test::TestWorld&>(world).engine().activeScene();
  }
};

TEST_F(MenuSceneTest, EveryStageHasATappableCubeWithinTheSwipeRange) {
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    Node* cube = Cube(n);
    ASSERT_NE(cube, nullptr);
    auto* km = cube->GetComponent<KostkaMenu>();
    ASSERT_NE(km, nullptr);
    ASSERT_NE(km->etap.get(), nullptr);
    EXPECT_EQ(km->etap->etap, n);
    EXPECT_NE(km->mf.get(), nullptr);
    EXPECT_NE(km->mr.get(), nullptr);
    EXPECT_GT(km->speed, 0);
    EXPECT_NE(cube->GetComponent<engine::TapGesture>(), nullptr);
    EXPECT_NE(cube->GetComponent<engine::BoxCollider>(), nullptr);
    // The rig's own travel ends at kMaxX, as the swipe test below shows, so a cube beyond these
    // limits could not be brought straight in front of it.
    EXPECT_GE(cube->position().x, TouchController::kMinX);
    EXPECT_LE(cube->position().x, TouchController::kMaxX);
    Node* marker = cube->Find("SphereAktywny");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->activeSelf(), n == 1);  // the stage's own start shows an unlocked one
  }
  // A stage or two shimmers through every colour.
  int rainbow = 0;
  for (int n = 1; n <= 12; ++n) rainbow += Cube(n)->GetComponent<HueRotator>() ? 1 : 0;
  EXPECT_GE(rainbow, 1);
}

// Both screen points are taken before any touch, while the rig still stands at its start. The
// locked cube is tapped first: once the first cube's tap has started taskNowyEtap, a check that
// the locked cube starts nothing would prove nothing.
TEST_F(MenuSceneTest, TappingTheFirstCubeOpensItsStageAndALockedOneOnlySounds) {
  // The rig starts in front of stage 1.
  const Vector2 first(cam->WorldToScreenPoint(Cube(1)->position()));
  const Vector2 second(cam->WorldToScreenPoint(Cube(2)->position()));
  // The locked cube has to be on the screen. A tap outside it would meet no cube, and the check
  // for no new stage would pass without testing the lock.
  ASSERT_GT(second.x, 0);
  ASSERT_LT(second.x, static_cast<float>(engine::Screen::width()));
  test::TouchScript touch(world);
  touch.Tap(second);
  EXPECT_FALSE(tessaro->taskNowyEtap);
  touch.Tap(first);
  EXPECT_TRUE(tessaro->taskNowyEtap.Running());
}

TEST_F(MenuSceneTest, ASwipeAcrossTheScreenScrollsTheMenuAndStopsAtTheLastCube) {
  test::TouchScript touch(world);
  const float start = rig->position().x;
  touch.Touch({1000, 300});
  touch.Drag({{1000, 300}, {400, 300}}, 15);
  touch.Release();
  // The rig may move on after the finger lifts, so the distance is measured after three more
  // seconds.
  world.RunFor(3);
  const float afterOne = rig->position().x;
  // One swipe across most of the screen moves the menu on by about one to three cubes.
  EXPECT_GT(afterOne - start, 5);
  EXPECT_LT(afterOne - start, 25);
  // These swipes are longer and quicker than the first: 1100 pixels in 6 frames, about 183 a
  // frame, against 600 in 15, or 40 a frame. Twelve of them push the rig on towards the end of the
  // row, where the limit has to hold it.
  for (int i = 0; i < 12; ++i) {
    touch.Touch({1200, 300});
    touch.Drag({{1200, 300}, {100, 300}}, 6);
    touch.Release();
  }
  world.RunFor(12);
  // The tolerance is a thousandth of a unit, so the rig must have come to rest exactly at the
  // limit, neither past it nor still gliding. The y and z checks show that scrolling has moved it
  // along x alone.
  EXPECT_NEAR(rig->position().x, TouchController::kMaxX, 1e-3f);
  EXPECT_NEAR(rig->position().y, 0, 1e-4f);
  EXPECT_NEAR(rig->position().z, -8.3f, 1e-4f);
}

}  // namespace
