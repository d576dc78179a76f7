// The OpenGL backend draws the sparkles of a screen overlay canvas over the canvas's
// panel and under the elements that follow them: the score's burst is seen on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/gl_picture.h"
#include "platform/render/graphics.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "support/test_world.h"

using engine::Color;
using engine::Node;
using engine::ParticleSystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
const Color kPanel{0.12f, 0.12f, 0.25f, 1};
const Color kCover{0, 0.6f, 0, 1};

struct SparklePicture : ::testing::Test {
  test::TestWorld world;
  std::string skipReason;
  Node* canvasNode = nullptr;

  void SetUp() override {
    engine::Screen::Reset();
    engine::RegisterUiTypes();
    auto backend = test::OpenPictureBackend(kWidth, kHeight, skipReason);
    if (!backend) return;
    engine::RenderSystem::Install(world.engine(), std::move(backend));
    world.NewScene("sparkles");
    // A scene camera that sees every layer, as the board camera does.
    auto* camera = Node::Create("Camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<engine::RectTransform>();
    canvasNode->AddComponent<engine::Canvas>();
  }
  void TearDown() override { engine::Screen::Reset(); }

  engine::RectTransform* Box(const char* name, engine::Vector2 size, engine::Vector2 at,
                             const Color& color) {
    Node* n = Node::Create(name, canvasNode);
    auto* rt = n->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(at);
    n->AddComponent<engine::Image>()->color = color;
    return rt;
  }

  // Still gold sparks of 40 canvas units at these canvas points.
  void Sparks(const std::vector<engine::Vector2>& at) {
    Node* n = Node::Create("Explosion", canvasNode);
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->emission.rateOverTime = 0;
    std::vector<ParticleSystem::Particle> sparks;
    for (const auto& p : at) {
      ParticleSystem::Particle s;
      s.position = {p.x, p.y, 0};
      s.size = s.startSize = 40;
      s.remainingLifetime = s.startLifetime = 10;
      s.color = s.startColor = {1, 0.85f, 0.3f, 1};
      sparks.push_back(s);
    }
    ps->SetParticles(sparks);
  }

  std::unique_ptr<engine::Texture> Frame() {
    auto* rs = engine::RenderSystem::Current();
    rs->RequestCapture();
    world.RunFrames(1);
    return rs->TakeCapture();
  }
  // A canvas point (the canvas is centred and unscaled) as read back.
  static Color At(const engine::Texture& t, int x, int y) {
    return test::AverageColor(t, kWidth / 2 + x, kHeight / 2 + y, 1);
  }
};

TEST_F(SparklePicture, SparksLightThePanelBelowThemAndHideUnderTheElementsAbove) {
  if (!skipReason.empty()) GTEST_SKIP() << "no OpenGL context: " << skipReason;
  Box("Panel", {kWidth, kHeight}, {0, 0}, kPanel);
  Sparks({{-60, 0}, {60, 0}});
  Box("Cover", {60, 60}, {60, 0}, kCover);
  auto picture = Frame();
  ASSERT_NE(picture, nullptr);
  if (const char* out = std::getenv("TESSARO_PICTURE_OUT")) {
    std::string error;
    EXPECT_TRUE(engine::Graphics::SavePicture(*picture, out, error)) << error;
  }
  // The spark's middle adds its gold to the dark panel.
  const Color spark = At(*picture, -60, 0);
  EXPECT_GT(spark.r, 0.9f);
  EXPECT_GT(spark.g, 0.75f);
  EXPECT_LT(spark.b, 0.7f);
  // Its soft rim fades out: 30 units away only the panel shows.
  const Color beside = At(*picture, -60, 30);
  EXPECT_NEAR(beside.r, kPanel.r, 0.03f);
  EXPECT_NEAR(beside.b, kPanel.b, 0.03f);
  // The element drawn after the sparks covers them.
  const Color covered = At(*picture, 60, 0);
  EXPECT_NEAR(covered.r, kCover.r, 0.03f);
  EXPECT_NEAR(covered.g, kCover.g, 0.03f);
}

}  // namespace
