// Quality adaptation on devices that run at a steady frame rate: the test world's fixed
// frame time is the device's speed.
#include <string>

#include <gtest/gtest.h>

#include "board/kostka.h"
#include "controller_fixture.h"
#include "game/fps_counter.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace {

// Seconds of one frame-rate test that goes all the way: 2 + 2 + 4.
constexpr double kFullTest = 8.1;

// LoadAt fixes the speed, Test starts a measurement, and the two readers look at what the
// measurement changed. Game time passes only in RunFor.
class QualityTest : public ControllerTest {
 protected:
  // A rate of 25 gives a frame of 0.04 s. A failed load returns from this helper alone, so the
  // tests wrap the call in ASSERT_NO_FATAL_FAILURE too.
  void LoadAt(double fps) {
    ASSERT_NO_FATAL_FAILURE(LoadAtMenu(1.0 / fps));
    world().RunFor(2.1);  // the meter's second reading (the first one starts mid-frame)
  }
  // Starts the coroutine and returns, so the caller must run the world before it reads the level
  // or the shadows.
  void Test() { tessaro->StartCoroutine(tessaro->TestujWydajnoscFPS()); }
  engine::LightShadows Shadows() const { return tessaro->lampa->shadows; }
  const engine::Material& CubeMaterial(int stage, std::size_t slot) const {
    auto* r = Stage(stage)->kostkaMenu->node()->GetComponent<engine::MeshRenderer>();
    return *r->sharedMaterials().at(slot);
  }
};

TEST_F(QualityTest, TheLevelAfterOneTestFollowsTheFrameRate) {
  struct Case {
    const char* name;
    double fps;
    int level;
    engine::LightShadows shadows;
    const char* lastLog;
  };
  const Case cases[] = {
      {"steady 25", 25, 3, engine::LightShadows::Hard, " - shadows on"},
      {"steady 15", 15, 2, engine::LightShadows::None, " - shadows off"},
      {"steady 10", 10, 1, engine::LightShadows::None, " - shadery cieniowane off"},
  };
  // The scene is loaded again for each rate, so one case's level does not carry over into the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LoadAt(c.fps));
    EXPECT_NEAR(tessaro->fpscounter->fps, c.fps, 0.05);
    Test();
    world().RunFor(kFullTest);
    EXPECT_EQ(tessaro->jakosc, c.level);
    EXPECT_EQ(Shadows(), c.shadows);
    EXPECT_TRUE(world().HasLog(c.lastLog));
    // Level 1 also swaps the shaders. Slot 0 of the first stage's cube stands for the opaque
    // materials, slot 1 of the last stage's for the transparent ones.
    const bool unlit = c.level == 1;
    EXPECT_EQ(world().HasLog("cieniowane shadery off"), unlit);
    EXPECT_EQ(CubeMaterial(1, 0).shader()->name, unlit ? "UnlitTextureColor" : "Standard");
    EXPECT_EQ(CubeMaterial(12, 1).shader()->name,
              unlit ? "Unlit/Transparent" : "Transparent/Diffuse");
  }
}

TEST_F(QualityTest, At15TheNextTestTurnsTheShadowsOnForTwoSecondsOnly) {
  ASSERT_NO_FATAL_FAILURE(LoadAt(15));
  Test();
  world().RunFor(kFullTest);
  ASSERT_EQ(Shadows(), engine::LightShadows::None);
  Test();
  // A frame lasts 0.067 s here, so the 0.1 s beyond the two seconds covers a whole frame of delay.
  // The first check falls at 2.1 s, the second at 4.1 s.
  world().RunFor(2.1);
  EXPECT_EQ(Shadows(), engine::LightShadows::Hard);
  EXPECT_EQ(tessaro->jakosc, 3);
  world().RunFor(2.0);
  EXPECT_EQ(Shadows(), engine::LightShadows::None);
  EXPECT_EQ(tessaro->jakosc, 2);
}

TEST_F(QualityTest, At10LaterTestsEndAtOnce) {
  ASSERT_NO_FATAL_FAILURE(LoadAt(10));
  Test();
  world().RunFor(kFullTest);
  ASSERT_EQ(tessaro->jakosc, 1);
  // Drops what the first test logged, so the search for "fps: " below sees the second test alone.
  world().ClearLogs();
  Test();
  world().RunFor(kFullTest);
  EXPECT_EQ(tessaro->jakosc, 1);
  EXPECT_FALSE(world().HasLog("fps: "));
}

TEST_F(QualityTest, UnlitMaterialsKeepTheirColourAndTransparencyOnMenuAndLetterCubes) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  // The colours are copied before the shader swap, as the values that must survive it.
  const engine::Color brown = CubeMaterial(3, 0).GetColor("_Color");
  const engine::Color glass = CubeMaterial(3, 1).GetColor("_Color");
  // A letter cube of the word on the board, and a node there that is not a cube.
  engine::Node* kostki = engine::Node::Create("kostki", Node("/Board"));
  engine::Node* cube = engine::Node::Create("Kostka", kostki);
  auto* cubeRenderer = cube->AddComponent<engine::MeshRenderer>();
  cubeRenderer->SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
  cube->AddComponent<Kostka>();
  engine::Node* other = engine::Node::Create("Pole", kostki);
  auto* otherRenderer = other->AddComponent<engine::MeshRenderer>();
  otherRenderer->SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
  // The level change reaches the letter cubes through this pointer. Both new nodes hang under it,
  // so the plain one shows that not all children are converted.
  tessaro->kostki = kostki;

  tessaro->UstawJakosc(1);
  EXPECT_EQ(cubeRenderer->sharedMaterial()->shader()->name, "UnlitTextureColor");
  EXPECT_EQ(otherRenderer->sharedMaterial()->shader()->name, "Standard");
  auto* r = Stage(3)->kostkaMenu->node()->GetComponent<engine::MeshRenderer>();
  const auto materials = r->materials();
  EXPECT_EQ(materials[0]->shader()->name, "UnlitTextureColor");
  EXPECT_EQ(materials[0]->GetColor("_Color"), brown);
  EXPECT_EQ(materials[1]->shader()->name, "Unlit/Transparent");
  // The swapped shader must also report itself transparent, since a matching name alone would not
  // keep the glass see-through.
  EXPECT_TRUE(materials[1]->shader()->transparent());
  EXPECT_EQ(materials[1]->GetColor("_Color"), glass);
}

}  // namespace
