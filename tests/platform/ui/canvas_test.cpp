/*
 * Checks how canvases and their elements are scaled, placed, drawn and hit by raycasts. The scaler
 * cases use a bare CanvasScaler and need no world. The rest put elements under the fixture's
 * canvas, and where they read world corners, drawn vertices or hits they run a frame first, so
 * that layout and drawing have caught up. The expected numbers rest on a starting screen of 800 by
 * 600 pixels, with the canvas's origin in the middle.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using engine::Node;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// One screen size and the factor expected for it; match is 0 to follow the width, 1 to follow the
// height, or a blend in between.
struct ScalerCase {
  const char* name;
  Vector2 screen;
  float match;
  float scale;
};

class Scalers : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(Scalers, ScaleWithTheScreenAgainstTheReference) {
  engine::CanvasScaler s;
  s.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {800, 600};
  s.matchWidthOrHeight = GetParam().match;
  EXPECT_NEAR(s.ScaleFor(GetParam().screen), GetParam().scale, 1e-5f);
}

// The blend is geometric, not a plain average. At 1600 by 600 the width ratio is 2 and the height
// ratio 1, so halfway gives the square root of 2. At 1600 by 300 the ratios 2 and 0.5 cancel to 1,
// where an average would give 1.25.
INSTANTIATE_TEST_SUITE_P(Screens, Scalers,
                         ::testing::Values(ScalerCase{"SameSize", {800, 600}, 0, 1},
                                           ScalerCase{"TwiceAsBigByWidth", {1600, 1200}, 0, 2},
                                           ScalerCase{"WiderMatchWidth", {1600, 600}, 0, 2},
                                           ScalerCase{"WiderMatchHeight", {1600, 600}, 1, 1},
                                           ScalerCase{
                                               "WiderHalfway", {1600, 600}, 0.5f, 1.41421356f},
                                           ScalerCase{"OppositeHalfway", {1600, 300}, 0.5f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

using Canvases = test::UiFixture;

TEST_F(Canvases, AScreenCanvasCoversTheScreenInCanvasUnits) {
  auto* scaler = canvasNode->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {400, 300};
  world.RunFrames(1);
  // 800 / 400 and 600 / 300 both give a scale of 2, so the canvas measures 400 by 300 of its own
  // units.
  EXPECT_EQ(canvasNode->GetComponent<RectTransform>()->rect().size(), Vector2(400, 300));
  // An element in a corner of the canvas lands in that corner of the screen.
  RectTransform* e = Element("Corner", {100, 50});
  // With anchors and pivot all in the upper right, an anchored position of zero puts the element's
  // upper-right corner on the canvas's.
  e->anchorMin = e->anchorMax = e->pivot = {1, 1};
  e->SetAnchoredPosition({0, 0});
  world.RunFrames(1);
  const auto corners = e->GetWorldCorners();
  // Corner 2 is the upper right and corner 0 the lower left. At scale 2 the 100 by 50 element
  // takes 200 by 100 pixels, so its lower left is (800 - 200, 600 - 100).
  EXPECT_EQ(corners[2], Vector3(800, 600, 0));
  EXPECT_EQ(corners[0], Vector3(600, 500, 0));
  // A new screen size keeps it in the corner.
  engine::Screen::SetResolution(1200, 900);
  world.RunFrames(1);
  EXPECT_EQ(e->GetWorldCorners()[2], Vector3(1200, 900, 0));
}

TEST_F(Canvases, MovingANodeMovesItsAnchoredPositionAndBack) {
  RectTransform* e = Element("Hand", {50, 50}, {0, -800});
  // The anchors are in the parent's centre here, so local and anchored position are the same
  // numbers.
  EXPECT_EQ(e->node()->localPosition(), Vector3(0, -800, 0));
  // A tween or a drag moves the node itself.
  e->node()->SetLocalPosition({120, 40, 0});
  EXPECT_EQ(e->anchoredPosition(), Vector2(120, 40));
  e->SetAnchoredPosition({0, -800});
  EXPECT_EQ(e->node()->localPosition(), Vector3(0, -800, 0));
  // With anchors at the bottom the same anchored position sits lower in the parent.
  e->anchorMin = e->anchorMax = {0.5f, 0};
  // The anchors are plain fields, so assigning them doesn't move the node; Sync applies them
  // without waiting for a frame.
  e->Sync();
  // The bottom edge is 300 below the parent's centre, and -300 - 800 = -1100.
  EXPECT_EQ(e->node()->localPosition(), Vector3(0, -1100, 0));
  EXPECT_EQ(e->anchoredPosition(), Vector2(0, -800));
}

TEST_F(Canvases, AStretchedElementKeepsItsMarginsWhenTheScreenChanges) {
  RectTransform* e = Element("Panel", {0, 0});
  e->anchorMin = {0, 0};
  e->anchorMax = {1, 1};
  e->SetOffsetMin({10, 20});
  e->SetOffsetMax({-30, -40});
  world.RunFrames(1);
  EXPECT_EQ(e->GetWorldCorners()[0], Vector3(10, 20, 0));
  // The upper-right margin is measured from the far corner: 800 - 30 = 770 and 600 - 40 = 560. At
  // 1000 by 500 below, the same margins give 970 and 460.
  EXPECT_EQ(e->GetWorldCorners()[2], Vector3(770, 560, 0));
  engine::Screen::SetResolution(1000, 500);
  world.RunFrames(1);
  EXPECT_EQ(e->GetWorldCorners()[2], Vector3(970, 460, 0));
  EXPECT_EQ(e->offsetMin(), Vector2(10, 20));
}

TEST_F(Canvases, ElementsDrawParentsFirstBatchedByTextureWithTheirGroupsAlpha) {
  for (int i = 0; i < 50; ++i)
    Element(("Box" + std::to_string(i)).c_str(), {10, 10})->node()->AddComponent<engine::Image>();
  RectTransform* faded = Element("Faded", {20, 20});
  faded->node()->AddComponent<engine::CanvasGroup>()->alpha = 0.25f;
  auto* img = faded->node()->AddComponent<engine::Image>();
  img->color = {1, 0, 0, 0.5f};
  world.RunFrames(1);
  // Fifty-one plain images share one batch (no texture).
  const auto& overlays = backend->overlays();
  ASSERT_EQ(overlays.size(), 1u);
  // Each image is a quad of two triangles, six vertices.
  ASSERT_EQ(overlays[0].vertices.size(), 51u * 6);
  // Faded was added last and is drawn last, so the final vertex belongs to it.
  const auto& last = overlays[0].vertices.back();
  // The image's own alpha times its group's: 0.5 * 0.25 = 0.125.
  EXPECT_NEAR(last.color.a, 0.125f, 1e-6f);
  EXPECT_EQ(last.color.r, 1);
  // Its quad covers its rectangle in screen pixels.
  EXPECT_EQ(overlays[0].vertices[50 * 6].position, Vector3(390, 290, 0));
  // A group at alpha 0 hides everything under it.
  faded->node()->GetComponent<engine::CanvasGroup>()->alpha = 0;
  world.RunFrames(1);
  // Faded's quad is left out altogether, not drawn with alpha 0, so only the fifty boxes remain.
  EXPECT_EQ(backend->overlays()[0].vertices.size(), 50u * 6);
}

TEST_F(Canvases, ACameraCanvasIsDrawnByItsCameraOnlyAndCoversItsView) {
  Node* camNode = Node::Create("UiCamera");
  auto* cam = camNode->AddComponent<engine::Camera>();
  Node* other = Node::Create("Other");
  // The lower depth is drawn first, which makes this camera pass 0 and UiCamera pass 1.
  other->AddComponent<engine::Camera>()->depth = -1;
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 10;
  RectTransform* e = Element("Corner", {100, 100});
  e->anchorMin = e->anchorMax = e->pivot = {0, 0};
  e->SetAnchoredPosition({0, 0});
  e->node()->AddComponent<engine::Image>();
  world.RunFrames(1);
  ASSERT_EQ(backend->passes().size(), 2u);
  EXPECT_TRUE(backend->passes()[0].ui.empty());  // the other camera (depth -1)
  ASSERT_EQ(backend->passes()[1].ui.size(), 1u);
  // A canvas given to a camera goes into that camera's pass and must not appear a second time as
  // an overlay.
  EXPECT_TRUE(backend->overlays().empty());
  // The canvas's lower-left corner is the camera's lower-left corner on the screen.
  const Vector3 corner = backend->passes()[1].ui[0].vertices[0].position;
  const Vector3 onScreen = cam->WorldToScreenPoint(corner);
  EXPECT_NEAR(onScreen.x, 0, 1e-2f);
  EXPECT_NEAR(onScreen.y, 0, 1e-2f);
  // The z of a screen point is its distance in front of the camera, here planeDistance.
  EXPECT_NEAR(onScreen.z, 10, 1e-3f);
  // Vertex 2 is the quad's opposite corner, so its x is the element's width of 100 pixels.
  const Vector3 far = cam->WorldToScreenPoint(backend->passes()[1].ui[0].vertices[2].position);
  EXPECT_NEAR(far.x, 100, 1e-2f);
}

TEST_F(Canvases, RaycastsFindTheTopmostTargetThatTakesTouches) {
  RectTransform* back = Element("Back", {400, 400});
  back->node()->AddComponent<engine::Image>();
  // A child is drawn after its parent, so Front lies above Back and has to come first in the hits.
  RectTransform* front = Element("Front", {100, 100}, {0, 0}, back->node());
  front->node()->AddComponent<engine::Image>();
  RectTransform* label = Element("Label", {100, 100}, {0, 0}, front->node());
  // The label covers Front completely, but as it is no raycast target it must not show up among
  // the hits.
  label->node()->AddComponent<engine::Text>()->raycastTarget = false;
  auto& ui = engine::UiSystem::Get();
  world.RunFrames(1);
  auto hits = ui.Raycast(test::UiFixture::Screen({10, 10}));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].node.get(), front->node());
  EXPECT_EQ(hits[1].node.get(), back->node());
  // Back reaches 200 units to each side of the centre, so 300 is beyond it.
  EXPECT_TRUE(ui.Raycast(test::UiFixture::Screen({300, 0})).empty());
  // A group that lets touches through makes its elements transparent to them.
  back->node()->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  // The group sits on Back yet also takes Front out of the hits, as Front is below it in the tree.
  // No frame is needed for the change to count.
  EXPECT_TRUE(ui.Raycast(test::UiFixture::Screen({10, 10})).empty());
}

}  // namespace
