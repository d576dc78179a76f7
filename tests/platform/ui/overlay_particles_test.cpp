// Particle systems under a screen overlay canvas are drawn by the overlay, in their place
// among the elements, at the pixels their canvas puts them, in canvas units; cameras leave
// them out. Systems under camera canvases and outside any canvas stay with the cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "ui_fixture.h"

using engine::BlendMode;
using engine::Node;
using engine::ParticleSystem;
using engine::Vector2;
using engine::Vector3;
using engine::VertexBatch;

namespace {

struct OverlayParticles : test::UiFixture {
  engine::Camera* camera = nullptr;

  void SetUp() override {
    UiFixture::SetUp();
    // A camera that would see everything, placed so that overlay pixels lie in its view.
    Node* cam = Node::Create("Camera");
    cam->SetPosition({400, 300, -1000});
    camera = cam->AddComponent<engine::Camera>();
    camera->farClipPlane = 5000;
  }

  // A still system of `count` particles of `size` at its node's origin.
  static ParticleSystem* Sparkles(Node* parent, const char* name, Vector2 at, int count,
                                  float size) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition({at.x, at.y, 0});
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0;
    ps->main.startLifetime = 5;
    ps->main.startSize = size;
    ps->main.startColor = {1, 0.85f, 0.3f, 1};
    ps->shape.enabled = false;
    ps->Emit(count);
    return ps;
  }

  void Frame() { world.RunFrames(1); }

  // The overlay's batches of additive squares (particles), in drawing order.
  std::vector<const VertexBatch*> OverlayParticleBatches() const {
    std::vector<const VertexBatch*> out;
    for (const VertexBatch& b : backend->overlays())
      if (b.blend == BlendMode::Additive) out.push_back(&b);
    return out;
  }
  int CameraParticleQuads() const {
    int quads = 0;
    for (const auto& pass : backend->passes())
      for (const VertexBatch& b : pass.particles) quads += static_cast<int>(b.vertices.size() / 6);
    return quads;
  }
  static Vector2 Middle(const VertexBatch& b) {
    Vector2 sum{0, 0};
    for (const auto& v : b.vertices) sum += Vector2(v.position.x, v.position.y);
    return sum / static_cast<float>(b.vertices.size());
  }
  static float Width(const VertexBatch& b) {
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : b.vertices) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    return hi - lo;
  }
};

TEST_F(OverlayParticles, AreDrawnByTheOverlayWhereTheCanvasPutsThemAndNotByCameras) {
  Sparkles(Element("Score", {200, 100})->node(), "Burst", {50, -20}, 3, 20);
  Frame();
  const auto batches = OverlayParticleBatches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0]->vertices.size(), 3u * 6u);
  EXPECT_FALSE(batches[0]->depthTest);
  // The canvas is centred on the 800 x 600 screen at scale 1.
  EXPECT_NEAR(Middle(*batches[0]).x, 450, 0.01f);
  EXPECT_NEAR(Middle(*batches[0]).y, 280, 0.01f);
  EXPECT_NEAR(Width(*batches[0]), 20, 0.01f);
  for (const auto& v : batches[0]->vertices) EXPECT_EQ(v.position.z, 0);
  EXPECT_EQ(CameraParticleQuads(), 0);
}

TEST_F(OverlayParticles, PositionsAndSizesAreInCanvasUnits) {
  // A canvas scaled from 400 x 300 up to the 800 x 600 screen: one unit is two pixels.
  auto* scaler = canvasNode->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {400, 300};
  ParticleSystem* ps = Sparkles(canvasNode, "Burst", {50, 25}, 1, 10);
  // Depth from the emission shape is flattened onto the screen.
  std::vector<ParticleSystem::Particle> particles(1);
  ps->GetParticles(particles);
  particles[0].position.z = 40;
  ps->SetParticles(particles);
  Frame();
  const auto batches = OverlayParticleBatches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_NEAR(Middle(*batches[0]).x, 400 + 100, 0.01f);
  EXPECT_NEAR(Middle(*batches[0]).y, 300 + 50, 0.01f);
  EXPECT_NEAR(Width(*batches[0]), 20, 0.01f);
  for (const auto& v : batches[0]->vertices) EXPECT_EQ(v.position.z, 0);
}

TEST_F(OverlayParticles, DrawInHierarchyOrderAmongTheElements) {
  auto* below = Element("Below", {100, 100})->node()->AddComponent<engine::Image>();
  below->color = {0, 0, 1, 1};
  Sparkles(canvasNode, "Burst", {0, 0}, 2, 10);
  auto* above = Element("Above", {40, 40})->node()->AddComponent<engine::Image>();
  above->color = {1, 0, 0, 1};
  Frame();
  const auto& overlays = backend->overlays();
  ASSERT_EQ(overlays.size(), 3u);
  EXPECT_EQ(overlays[0].blend, BlendMode::Alpha);
  EXPECT_FLOAT_EQ(overlays[0].vertices[0].color.b, 1);
  EXPECT_EQ(overlays[1].blend, BlendMode::Additive);
  EXPECT_EQ(overlays[2].blend, BlendMode::Alpha);
  EXPECT_FLOAT_EQ(overlays[2].vertices[0].color.r, 1);
}

TEST_F(OverlayParticles, FadeWithTheirCanvasGroupsAndHideWithThem) {
  Node* screen = Element("Screen", {200, 200})->node();
  auto* group = screen->AddComponent<engine::CanvasGroup>();
  Sparkles(screen, "Burst", {0, 0}, 1, 10);
  group->alpha = 0.5f;
  Frame();
  auto batches = OverlayParticleBatches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_NEAR(batches[0]->vertices[0].color.a, 0.5f, 1e-4f);
  group->alpha = 0;
  Frame();
  EXPECT_TRUE(OverlayParticleBatches().empty());
  EXPECT_EQ(CameraParticleQuads(), 0);
}

TEST_F(OverlayParticles, TakeNoTouches) {
  Sparkles(canvasNode, "Burst", {0, 0}, 5, 80);
  Frame();
  EXPECT_TRUE(engine::UiSystem::Get().Raycast(Screen({0, 0})).empty());
}

// Where a system is drawn, by what lies above it.
struct Placement {
  const char* name;
  engine::RenderMode mode;  // of the canvas above it
  bool underCanvas;
  bool byOverlay;
};

TEST_F(OverlayParticles, OnlyOverlayCanvasesTakeThemFromTheCameras) {
  const std::vector<Placement> cases = {
      {"ScreenOverlay", engine::RenderMode::ScreenSpaceOverlay, true, true},
      {"CameraCanvas", engine::RenderMode::ScreenSpaceCamera, true, false},
      {"WorldCanvas", engine::RenderMode::WorldSpace, true, false},
      {"NoCanvas", engine::RenderMode::ScreenSpaceOverlay, false, false},
  };
  camera->node()->SetActive(false);
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    Node* cam = Node::Create("Camera");
    cam->SetPosition({0, 0, -10});
    auto* view = cam->AddComponent<engine::Camera>();
    Node* parent = nullptr;
    if (c.underCanvas) {
      parent = Node::Create("Canvas");
      parent->AddComponent<engine::RectTransform>()->sizeDelta = {10, 10};
      auto* cv = parent->AddComponent<engine::Canvas>();
      cv->renderMode = c.mode;
      cv->worldCamera = view;
      cv->planeDistance = 5;
    }
    ParticleSystem* ps = Sparkles(parent, "Burst", {0, 0}, 2, 0.5f);
    Frame();
    EXPECT_EQ(engine::UiSystem::Get().DrawsParticleSystem(*ps), c.byOverlay);
    EXPECT_EQ(OverlayParticleBatches().size(), c.byOverlay ? 1u : 0u);
    EXPECT_EQ(CameraParticleQuads(), c.byOverlay ? 0 : 2);
    world.engine().DestroyImmediate(ps->node());
    if (parent) world.engine().DestroyImmediate(parent);
    world.engine().DestroyImmediate(cam);
  }
}

}  // namespace
