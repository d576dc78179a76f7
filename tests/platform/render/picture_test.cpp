// The OpenGL backend draws a known scene: a red cube on a grey ground, lit from the left by
// a directional light with hard shadows. The checks look at pixels where the camera's maths
// says things are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/gl_picture.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "support/test_world.h"

using engine::Color;
using engine::Node;
using engine::Vector3;

namespace {

// The backend and the render target both use this size, so one camera projection fits either
// picture.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Without an OpenGL context SetUp stops early, with skipReason filled in and camera, light and
// cube still null. For that reason each test checks skipReason before it touches them.
struct CubeScene : ::testing::Test {
  test::TestWorld world;
  engine::Camera* camera = nullptr;
  engine::Light* light = nullptr;
  Node* cube = nullptr;
  std::string skipReason;

  void SetUp() override {
    // These settings are static and may still carry values from an earlier test.
    engine::Screen::Reset();
    engine::QualitySettings::Reset();
    engine::RenderSettings::Reset();
    auto backend = test::OpenPictureBackend(kWidth, kHeight, skipReason);
    if (!backend) return;
    engine::RenderSystem::Install(world.engine(), std::move(backend));
    world.NewScene("picture");

    Node* cam = Node::Create("Camera");
    cam->tag = "MainCamera";
    cam->SetPosition({0, 4, -6});
    // Has to follow SetPosition, since the direction to the origin depends on where the camera
    // stands.
    cam->LookAt({0, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.2f, 0.3f, 0.5f, 1};

    // Light travelling down and to +x: the cube's shadow falls on the ground to its right.
    Node* sun = Node::Create("Sun");
    // Pitch 45 and yaw 90 make the light fall one unit for each unit it travels along +x.
    sun->SetEulerAngles({45, 90, 0});
    light = sun->AddComponent<engine::Light>();
    light->shadows = engine::LightShadows::Hard;

    Node* ground = Node::Create("Ground");
    ground->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Find("Plane");
    auto groundMat = std::make_shared<engine::Material>("Ziemia");
    groundMat->SetColor("_Kolor", {0.8f, 0.8f, 0.8f, 1});
    ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(groundMat);

    cube = Node::Create("Cube");
    // Half a unit up, so the 1-unit cube stands on the ground at y 0 with its top at y 1.
    cube->SetPosition({0, 0.5f, 0});
    cube->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Find("Cube");
    auto red = std::make_shared<engine::Material>("Standard");
    red->SetColor({1, 0, 0, 1});
    cube->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(red);
  }

  // Draws one frame and hands over its picture. The capture must be requested before the frame
  // runs, or there is nothing to take and the result is null.
  std::unique_ptr<engine::Texture> Frame() {
    auto* rs = engine::RenderSystem::Current();
    rs->RequestCapture();
    world.RunFrames(1);
    return rs->TakeCapture();
  }

  // Averages the picture's colour around the pixel where the camera projects a world point. The
  // parameter hides the fixture's world member.
  Color At(const engine::Texture& picture, const Vector3& world) {
    Vector3 s = camera->WorldToScreenPoint(world);
    return test::AverageColor(picture, static_cast<int>(s.x), static_cast<int>(s.y));
  }
};

TEST_F(CubeScene, TheCubeIsRedWhereTheCameraShowsIt) {
  if (!skipReason.empty()) GTEST_SKIP() << "no OpenGL context: " << skipReason;
  auto picture = Frame();
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width(), kWidth);
  // With this variable set, the picture is also saved to that path for a person to look at; a
  // failed save fails the test but does not end it.
  if (const char* out = std::getenv("TESSARO_PICTURE_OUT")) {
    std::string error;
    EXPECT_TRUE(engine::Graphics::SavePicture(*picture, out, error)) << error;
  }
  Color c = At(*picture, {0, 1.0f, 0});  // the middle of the top face
  EXPECT_GT(c.r, 0.5f);
  EXPECT_LT(c.g, 0.2f);
  EXPECT_LT(c.b, 0.2f);
  // Above the cube: the camera's background.
  Color sky = At(*picture, {0, 0.5f, 20});
  // The line of sight to (0, 0.5, 20) is about 3.2 high over the cube and about 2.5 high at the
  // ground's far edge, z 5, so it hits neither. Blue is compared with the background's 0.5.
  EXPECT_NEAR(sky.b, 0.5f, 0.03f);
}

TEST_F(CubeScene, TheGroundIsDarkerInTheCubesShadowThanBesideIt) {
  if (!skipReason.empty()) GTEST_SKIP() << "no OpenGL context: " << skipReason;
  auto picture = Frame();
  ASSERT_NE(picture, nullptr);
  // The cube's top edges at x -0.5 and 0.5, one unit up, throw their shadow to x 0.5 and 1.5, so x
  // 1 is in the middle of it. The point at x -1 is as far from the cube on the lit side.
  const float shadowed = test::Brightness(At(*picture, {1.0f, 0, 0}));
  const float lit = test::Brightness(At(*picture, {-1.0f, 0, 0}));
  EXPECT_LT(shadowed, lit * 0.7f) << "shadowed " << shadowed << ", lit " << lit;

  // With the light's shadows off both sides are lit alike.
  light->shadows = engine::LightShadows::None;
  // The same scene drawn again: the two points now differ only by their place, so their brightness
  // must nearly match.
  picture = Frame();
  EXPECT_NEAR(test::Brightness(At(*picture, {1.0f, 0, 0})),
              test::Brightness(At(*picture, {-1.0f, 0, 0})), 0.03f);
}

TEST_F(CubeScene, ACameraDrawsIntoARenderTargetThatReadsBack) {
  if (!skipReason.empty()) GTEST_SKIP() << "no OpenGL context: " << skipReason;
  world.RunFrames(1);
  // The same size as the screen, because At takes its pixel from WorldToScreenPoint and would miss
  // in a target of another size.
  engine::RenderTexture target(kWidth, kHeight, 24);
  engine::Graphics::RenderCamera(*camera, &target);
  auto rgb = engine::Graphics::ReadPixels(&target, false);
  ASSERT_NE(rgb, nullptr);
  Color c = At(*rgb, {0, 1.0f, 0});
  EXPECT_GT(c.r, 0.5f);
  EXPECT_LT(c.g, 0.2f);
  // Passing false to ReadPixels asks for no alpha, so the corner pixel reads as opaque.
  EXPECT_EQ(rgb->GetPixel(0, 0)[3], 255);
}

// A picture that decodes when first read, as bundles and resources make them: once the GPU
// has it, its pixels go from memory, and it goes on drawing without being decoded again.
TEST_F(CubeScene, APictureDecodedOnDemandDrawsAndLetsItsPixelsGoAfterTheUpload) {
  if (!skipReason.empty()) GTEST_SKIP() << "no OpenGL context: " << skipReason;
  int decodes = 0;
  const int size = 16;
  auto green = std::make_shared<engine::Texture>(
      "zielony", size, size, [&]() -> std::optional<std::vector<std::uint8_t>> {
        ++decodes;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
        for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 2] = 0;
        return rgba;
      });
  auto material = std::make_shared<engine::Material>("Standard");
  material->SetTexture("_MainTex", green.get());
  cube->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  for (int frame = 0; frame < 2; ++frame) {
    auto picture = Frame();
    ASSERT_NE(picture, nullptr);
    const Color c = At(*picture, {0, 1.0f, 0});
    EXPECT_GT(c.g, 0.5f) << "frame " << frame;
    EXPECT_LT(c.r, 0.2f) << "frame " << frame;
    EXPECT_FALSE(green->pixelsInMemory()) << "frame " << frame;
  }
  EXPECT_EQ(decodes, 1);
}

}  // namespace
