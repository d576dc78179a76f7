// The OpenGL backend draws an interface over a scene: a text's pixels land inside the
// text's rectangle and nowhere else, and a camera canvas read back from a target carries
// the interface's coverage in its alpha (what the screenshot of the share screen lays over
// the scene).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/gl_picture.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

using engine::Color;
using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// The picture is kept small on purpose of the checks below: the title's rectangle covers x 20 to
// 320 and y 240 to 300 of these 480 x 320 pixels, leaving sky around it to search for stray
// glyphs.
constexpr int kWidth = 480;
constexpr int kHeight = 320;

// Builds a lit scene with a red cube on a grey ground, and a canvas with one title over it. When
// no backend can be opened, SetUp returns before the scene exists, so camera and text stay null; a
// test has to look at skipReason before it touches either.
struct Picture : ::testing::Test {
  test::TestWorld world;
  std::string skipReason;
  engine::Camera* camera = nullptr;
  // Also the way to the canvas: the second test climbs from here to the parent node instead of
  // keeping a pointer of its own.
  engine::Text* text = nullptr;

  void SetUp() override {
    engine::Screen::Reset();
    engine::RegisterUiTypes();
    auto backend = test::OpenPictureBackend(kWidth, kHeight, skipReason);
    if (!backend) return;
    engine::RenderSystem::Install(world.engine(), std::move(backend));
    world.NewScene("picture");

    Node* cam = Node::Create("Camera");
    cam->SetPosition({0, 4, -6});
    cam->LookAt({0, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    // About (51, 77, 128) in bytes, well below what Light() accepts, so bare sky is not taken for
    // text.
    camera->backgroundColor = {0.2f, 0.3f, 0.5f, 1};
    Node* sun = Node::Create("Sun");
    sun->SetEulerAngles({45, 90, 0});
    sun->AddComponent<engine::Light>()->shadows = engine::LightShadows::Hard;
    Node* ground = Node::Create("Ground");
    ground->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Find("Plane");
    auto groundMat = std::make_shared<engine::Material>("Ziemia");
    groundMat->SetColor("_Kolor", {0.8f, 0.8f, 0.8f, 1});
    ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(groundMat);
    Node* cube = Node::Create("Cube");
    cube->SetPosition({0, 0.5f, 0});
    cube->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Find("Cube");
    auto red = std::make_shared<engine::Material>("Standard");
    red->SetColor({1, 0, 0, 1});
    cube->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(red);

    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<engine::RectTransform>();
    canvasNode->AddComponent<engine::Canvas>();
    Node* label = Node::Create("Title", canvasNode);
    auto* rt = label->AddComponent<engine::RectTransform>();
    // Anchors and pivot share the parent's top-left corner, so the position below is an inset: 20
    // to the right and, y running up, -20 downwards.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->sizeDelta = {300, 60};
    rt->SetAnchoredPosition({20, -20});
    text = label->AddComponent<engine::Text>();
    // The markup paints one word yellow, which has no blue, so the test can tell it from the white
    // word by that channel alone.
    text->text = "Zażółć <color=#ff0>gęślą</color>";
    text->fontSize = 32;
    text->color = {1, 1, 1, 1};
  }

  // Runs one frame and hands over its picture, or null if none was taken. The request has to come
  // before the frame, since the capture is collected right after it.
  std::unique_ptr<engine::Texture> Frame() {
    auto* rs = engine::RenderSystem::Current();
    rs->RequestCapture();
    world.RunFrames(1);
    return rs->TakeCapture();
  }
};

// Looks at red and green only, so that white and yellow strokes both count; blue then separates
// them.
bool Light(const engine::Texture::Pixel& p) { return p[0] > 200 && p[1] > 200; }

TEST_F(Picture, ATextsPixelsLieInsideItsRectangle) {
  if (!skipReason.empty()) GTEST_SKIP() << "no OpenGL context: " << skipReason;
  auto picture = Frame();
  ASSERT_NE(picture, nullptr);
  // With the variable set, the picture is also saved to the path it holds, for looking at by eye;
  // otherwise nothing is written.
  if (const char* out = std::getenv("TESSARO_PICTURE_OUT")) {
    std::string error;
    EXPECT_TRUE(engine::Graphics::SavePicture(*picture, out, error)) << error;
  }
  // The rectangle on the screen: 20 px in from the top-left corner, 300 x 60.
  const int x0 = 20, x1 = 320, y1 = kHeight - 20, y0 = y1 - 60;
  int inside = 0, yellow = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto p = picture->GetPixel(x, y);
      if (!Light(p)) continue;
      // Half-open ranges: column 320 and row 300 already lie outside, so exactly 300 x 60 pixels
      // count as inside.
      const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
      // Over the sky only (the top quarter): the lit ground is light too.
      if (!in && y >= kHeight * 3 / 4) ++outside;
      if (in) ++inside;
      if (in && p[2] < 80) ++yellow;
    }
  }
  EXPECT_GT(inside, 300);  // the glyphs' strokes
  EXPECT_GT(yellow, 100);  // the marked-up word
  EXPECT_EQ(outside, 0);
  // The scene still shows under the interface.
  const Vector3 top = camera->WorldToScreenPoint({0, 1.0f, 0});
  // The point is half a unit above the cube's centre, and its screen position serves directly as a
  // pixel position. A strong red with little green there shows that the interface did not paint
  // over the scene.
  const auto c = test::AverageColor(*picture, static_cast<int>(top.x), static_cast<int>(top.y));
  EXPECT_GT(c.r, 0.5f);
  EXPECT_LT(c.g, 0.2f);
}

TEST_F(Picture, ACameraCanvasReadsBackFromATargetWithItsCoverageInAlpha) {
  if (!skipReason.empty()) GTEST_SKIP() << "no OpenGL context: " << skipReason;
  // The interface camera sees only its canvas and clears to transparent.
  Node* uiCam = Node::Create("cameraUI");
  auto* ui = uiCam->AddComponent<engine::Camera>();
  ui->clearFlags = engine::CameraClearFlags::SolidColor;
  ui->backgroundColor = {0, 0, 0, 0};
  // 1 << 5 is 32, a mask with the bit of layer 5 alone.
  ui->cullingMask = 1 << 5;
  ui->depth = 1;
  auto* canvas = text->node()->parent()->GetComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = ui;
  canvas->planeDistance = 5;
  auto* box = Node::Create("Box", canvas->node());
  auto* rt = box->AddComponent<engine::RectTransform>();
  rt->sizeDelta = {100, 100};
  box->AddComponent<engine::Image>()->color = {0, 1, 0, 1};
  // Lets a frame pass with the canvas in its new mode before the camera is rendered by hand.
  world.RunFrames(1);
  engine::RenderTexture target(kWidth, kHeight, 24);
  engine::Graphics::RenderCamera(*ui, &target);
  auto b = engine::Graphics::ReadPixels(&target, true);
  ASSERT_NE(b, nullptr);
  const auto centre = b->GetPixel(kWidth / 2, kHeight / 2);
  EXPECT_EQ(centre[3], 255);
  EXPECT_GT(centre[1], 200);
  EXPECT_LT(centre[0], 40);
  // Pixel (470, 10) is near the bottom-right corner, far from both the title and the box, so it
  // keeps the alpha 0 of the clear colour.
  EXPECT_EQ(b->GetPixel(kWidth - 10, 10)[3], 0);  // nothing drawn: transparent
}

}  // namespace
