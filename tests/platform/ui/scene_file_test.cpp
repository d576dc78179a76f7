// A scene file with every kind of thing the renderer and the interface draw, loaded and
// drawn on the null backend (the same file makes the picture in docs/img).
#include <gtest/gtest.h>

#include "platform/core/scene_file.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/register_render_types.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

// Loads the file, checks sample values of its components, draws it, then dumps it to JSON and
// loads the dump into a second world. The copy is compared through values that the file sets.
TEST(SceneFiles, DescribeCamerasLightsMeshesParticlesAndCanvases) {
  test::TestWorld world;
  // Screen state is shared by the whole process. It is reset here as well as at the end, since a
  // failed ASSERT returns before the last line.
  engine::Screen::Reset();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  auto null = std::make_unique<engine::NullRenderBackend>();
  // The plain pointer is taken before ownership moves to the render system, to read afterwards
  // what was drawn.
  engine::NullRenderBackend* backend = null.get();
  engine::RenderSystem::Install(world.engine(), std::move(null));
  std::string error;
  const auto file = test::TestWorld::SourceDir() / "tests/platform/ui/data/board_scene.json";
  ASSERT_TRUE(world.LoadSceneFile(file.string(), &error)) << error;
  engine::Scene* scene = world.engine().activeScene();
  auto* light = scene->FindPath("/Sun")->GetComponent<engine::Light>();
  EXPECT_EQ(light->shadows, engine::LightShadows::Hard);
  auto* cube = scene->FindPath("/Kostka")->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(cube->sharedMaterial()->color(), engine::Color(1, 0, 0, 1));
  auto* stars = scene->FindPath("/Gwiazdki")->GetComponent<engine::ParticleSystem>();
  EXPECT_EQ(stars->main.startSpeed, engine::MinMaxCurve(0.5f, 1.5f));
  EXPECT_EQ(stars->emission.bursts.size(), 1u);
  auto* text = scene->FindPath("/GUIs/Score")->GetComponent<engine::Text>();
  EXPECT_EQ(text->fontSize, 32);

  world.RunFrames(2);
  ASSERT_EQ(backend->passes().size(), 1u);
  const engine::CameraPass& pass = backend->passes()[0];
  EXPECT_EQ(pass.opaque.size(), 2u);
  EXPECT_TRUE(pass.shadow.enabled);
  ASSERT_EQ(pass.particles.size(), 1u);
  // A particle is a square of two triangles, six vertices, so 60 vertices mean ten particles. It
  // is a lower bound because emission may add more.
  EXPECT_GE(pass.particles[0].vertices.size(), 10u * 6);  // the burst at least
  EXPECT_FALSE(backend->overlays().empty());
  // The dump reads back as the same scene.
  const nlohmann::json dumped = engine::SceneFile::Dump(*scene);
  // The first world stays alive beside this one: the text component compared below still belongs
  // to it.
  test::TestWorld again;
  engine::Scene& copy = again.NewScene();
  ASSERT_TRUE(engine::SceneFile::LoadJson(dumped, "dump.json", copy, error)) << error;
  EXPECT_EQ(copy.FindPath("/GUIs/Box")->GetComponent<engine::CanvasGroup>()->alpha, 0.5f);
  EXPECT_EQ(copy.FindPath("/GUIs/Score")->GetComponent<engine::Text>()->text, text->text);
  engine::Screen::Reset();
}

}  // namespace
