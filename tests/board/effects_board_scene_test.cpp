// The picture and the fireflies as the game scene's board and overlay files set them up:
// a tap on the ground reads the word and flashes it; a tap on a firefly squashes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "board/fire_filies.h"
#include "board/fire_fly_dead.h"
#include "board/gui_game.h"
#include "board/obraz.h"
#include "board/plansza.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"
#include "support/touch_script.h"

using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// board.json and the game overlay under a stand-in screen manager, and a controller that
// is only data and knows the board.
struct BoardSceneTest : ::testing::Test {
  test::TestWorld world;
  engine::Camera* cam = nullptr;
  Tessaro* tessaro = nullptr;
  Plansza* plansza = nullptr;

  void SetUp() override {
    RegisterGameTypes();
    engine::Screen::Reset();
    const auto dir = test::TestWorld::SourceDir() / "data/scenes/game";
    nlohmann::json scene = {
        {"name", "board"},
        {"nodes",
         {{{"name", "Tessaro"},
           {"active", false},
           {"components",
            {{{"type", "Tessaro"},
              {"fields",
               {{"plansza", "/Board"},
                {"cameraPlansza", "/WidokPlanszy/CameraPlansza"},
                {"wyraz", "KOT"},
                {"wyrazKey", "Kot"},
                {"score", 3}}}}}}},
          {{"include", (dir / "board.json").string()}},
          {{"name", "Canvas"},
           {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
           {"children",
            {{{"name", "GUIs"},
              {"components", {{{"type", "RectTransform"}}}},
              {"children", {{{"include", (dir / "screens_game.json").string()}}}}}}}}}}};
    const auto path = world.dataDir() / "board_scene.json";
    std::ofstream(path) << scene.dump(2);
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(path.string(), &error)) << error;
    engine::Scene* s = world.engine().activeScene();
    tessaro = world.engine().FindObjectOfType<Tessaro>(true);
    plansza = s->FindPath("/Board")->GetComponent<Plansza>();
    cam = s->FindPath("/WidokPlanszy/CameraPlansza")->GetComponent<engine::Camera>();
    world.RunFrames(1);
  }

  Vector2 ScreenOf(const Vector3& p) const { return Vector2(cam->WorldToScreenPoint(p)); }
};

TEST_F(BoardSceneTest, TheGroundIsThePictureATapReadsTheWordAndFlashesIt) {
  Node* ziemia = plansza->ziemia.get();
  ASSERT_NE(ziemia, nullptr);
  Obraz* obraz = ziemia->GetComponent<Obraz>();
  ASSERT_NE(obraz, nullptr) << "the ground carries the picture: a TapGesture and an Obraz";
  world.RunFor(1);  // the flash of the board's first showing is over
  auto ground = plansza->ziemia->GetComponent<engine::MeshRenderer>()->material();
  const Obraz::Color32 colour = Obraz::Color32::From(ground->GetColor("_Kolor"));

  test::TouchScript touch(world);
  touch.Tap(ScreenOf({0, 0, 0}));
  EXPECT_TRUE(world.HasLog("obraz: KOT"));
  EXPECT_LT(Obraz::Color32::From(ground->GetColor("_Kolor")).g, 100);
  world.RunFor(0.7);
  EXPECT_EQ(Obraz::Color32::From(ground->GetColor("_Kolor")), colour);
}

TEST_F(BoardSceneTest, AFireflyOverTheBoardIsCaughtIntoTheGameOverlay) {
  Node* flies = world.engine().activeScene()->FindPath("/Board/FireFlies");
  ASSERT_NE(flies, nullptr);
  EXPECT_FALSE(flies->activeSelf());  // the stage switches them on
  flies->SetActive(true);
  auto* ff = flies->GetComponent<FireFilies>();
  ASSERT_NE(ff->guiGame.get(), nullptr);
  ASSERT_EQ(ff->kamera.get(), cam);
  auto* ps = ff->fireFlies.get();
  ps->emission.enabled = false;
  engine::ParticleSystem::Particle p;
  p.position = flies->InverseTransformPoint({1, 1.5f, 0.5f});
  p.size = p.startSize = 0.35f;
  p.remainingLifetime = p.startLifetime = 50;
  ps->SetParticles({p});

  test::TouchScript touch(world);
  touch.Tap(ScreenOf({1, 1.5f, 0.5f}));
  world.RunFrames(1);
  EXPECT_TRUE(world.HasLog("Zalatwiona!"));
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(tessaro->score, 4);
  int marks = 0;
  for (const auto& ch : ff->guiGame->node()->children()) {
    if (!ch->activeSelf() || !ch->GetComponent<FireFlyDead>()) continue;
    ++marks;
    // The overlay has no art of its own for the mark: it shows the drawn splat.
    const engine::Image* image = ch->GetComponent<FireFlyDead>()->image.get();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite.get(), nullptr);
    EXPECT_EQ(image->sprite->texture()->width(), FireFlyDead::kSplatSize);
    EXPECT_FALSE(image->raycastTarget);  // marks never take a touch from the board
  }
  EXPECT_EQ(marks, 1);
}

}  // namespace
