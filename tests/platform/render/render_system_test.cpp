// What the render system hands the backends, checked on the null backend: the headless
// runs of the game draw exactly these lists.
#include "platform/render/render_system.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "support/test_world.h"

using engine::Camera;
using engine::CameraPass;
using engine::Color;
using engine::Node;
using engine::Vector3;

namespace {

// A 200 by 100 screen with one camera and a null backend that records each pass. The render system
// owns the backend; the plain pointer is kept only to read the passes, and is good while that
// backend stays installed.
struct RenderScene : ::testing::Test {
  test::TestWorld world;
  engine::NullRenderBackend* backend = nullptr;
  Camera* camera = nullptr;

  void SetUp() override {
    engine::Screen::Reset();
    engine::Screen::SetResolution(200, 100);
    engine::QualitySettings::Reset();
    auto b = std::make_unique<engine::NullRenderBackend>();
    // Taken before the move below, which leaves b empty.
    backend = b.get();
    engine::RenderSystem::Install(world.engine(), std::move(b));
    world.NewScene();
    // Stands at z -10 looking along +z, so objects around the origin are in view. The name, depth
    // 0 and blue background are what the tests add to or change.
    camera = AddCamera("Main", {0, 0, -10}, 0, {0, 0, 1, 1});
  }
  void TearDown() override {
    // Screen and quality settings are static, so they are put back for tests that expect the
    // defaults.
    engine::Screen::Reset();
    engine::QualitySettings::Reset();
  }

  Camera* AddCamera(const char* name, Vector3 at, float depth, Color background) {
    Node* n = Node::Create(name);
    n->SetPosition(at);
    auto* c = n->AddComponent<Camera>();
    c->depth = depth;
    c->clearFlags = engine::CameraClearFlags::SolidColor;
    c->backgroundColor = background;
    return c;
  }

  // Gives each cube a material object of its own, even for the same shader, because Names tells
  // renderers apart by their material pointer.
  engine::MeshRenderer* AddCube(const char* name, Vector3 at, const char* shader = "Standard") {
    Node* n = Node::Create(name);
    n->SetPosition(at);
    n->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Find("Cube");
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>(shader));
    return r;
  }

  // Runs one frame and returns its single pass. The expectation does not stop the test, but at(0)
  // throws when no pass was drawn instead of reading past the end. The reference points into the
  // backend's list, so use it before running another frame.
  const CameraPass& OnlyPass() {
    world.RunFrames(1);
    EXPECT_EQ(backend->passes().size(), 1u);
    return backend->passes().at(0);
  }

  // Turns draw items into node names in drawing order, matching on the material pointer. Items of
  // renderers not in the list are skipped, so a test sees only the objects it asks about;
  // renderers sharing one material would all be named for each item.
  static std::vector<std::string> Names(const std::vector<engine::DrawItem>& items,
                                        const std::vector<engine::MeshRenderer*>& renderers) {
    std::vector<std::string> out;
    for (const auto& item : items)
      for (auto* r : renderers)
        if (r->sharedMaterial() == item.material) out.push_back(r->node()->name);
    return out;
  }
};

TEST_F(RenderScene, CamerasDrawByDepthEachClearingItsViewportToItsBackground) {
  camera->backgroundColor = {0, 0, 1, 1};
  Camera* left = AddCamera("Left", {0, 0, -10}, 1, {1, 0, 0, 1});
  // The left half of the 200-pixel screen, hence the viewport of 0, 0, 100, 100 below.
  left->rect = {0, 0, 0.5f, 1};
  world.RunFrames(1);
  ASSERT_EQ(backend->passes().size(), 2u);
  EXPECT_EQ(backend->passes()[0].background, Color(0, 0, 1, 1));
  EXPECT_EQ(backend->passes()[1].viewport, engine::Vector4(0, 0, 100, 100));
  // A null target reads the screen itself.
  auto screen = engine::RenderSystem::Current()->ReadPixels(nullptr, true);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width(), 200);
  // The left camera, with the higher depth, has painted over the blue here. The pixel at x 190 is
  // still blue, so its clear stayed within its own viewport.
  EXPECT_EQ(screen->GetPixel(10, 50), (engine::Texture::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(screen->GetPixel(190, 50), (engine::Texture::Pixel{0, 0, 255, 255}));
}

TEST_F(RenderScene, OnlyWhatTheCameraSeesIsDrawn) {
  auto* inView = AddCube("InView", {0, 0, 0});
  // Behind the camera, which stands at z -10 and looks along +z. The other cubes are placed in
  // front of it, so each of those left out is missing for its own reason: layer, disabled renderer
  // or inactive node.
  auto* behind = AddCube("Behind", {0, 0, -20});
  auto* otherLayer = AddCube("OtherLayer", {1, 0, 0});
  otherLayer->node()->layer = 5;
  // All layers except 5, the one the cube above was moved to.
  camera->cullingMask = ~(1 << 5);
  auto* off = AddCube("Disabled", {0, 1, 0});
  off->SetEnabled(false);
  auto* hidden = AddCube("Inactive", {0, -1, 0});
  hidden->node()->SetActive(false);
  const CameraPass& pass = OnlyPass();
  EXPECT_EQ(Names(pass.opaque, {inView, behind, otherLayer, off, hidden}),
            std::vector<std::string>{"InView"});
}

TEST_F(RenderScene, OpaqueDrawsNearFirstAndTransparentFarFirst) {
  auto* near = AddCube("Near", {0, 0, 0});
  auto* far = AddCube("Far", {0, 0, 10});
  // Created nearer one first, while the pass must list the farther one first, so creation order
  // cannot pass for sorting. Blending needs this order, as a transparent surface mixes with what
  // is already drawn behind it.
  auto* glassNear = AddCube("GlassNear", {0, 0, 1}, "Unlit/Transparent");
  auto* glassFar = AddCube("GlassFar", {0, 0, 8}, "Unlit/Transparent");
  const CameraPass& pass = OnlyPass();
  EXPECT_EQ(Names(pass.opaque, {near, far}), (std::vector<std::string>{"Near", "Far"}));
  EXPECT_EQ(Names(pass.transparent, {glassNear, glassFar}),
            (std::vector<std::string>{"GlassFar", "GlassNear"}));
}

struct ShadowCase {
  const char* name;
  engine::LightShadows lightShadows;
  engine::ShadowQuality quality;
  engine::ShadowCastingMode casting;
  bool shadowed;  // the pass draws a shadow map
  bool drawn;     // the caster itself is drawn
};

// RenderScene already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring Test in a second time.
class Shadows : public RenderScene, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(Shadows, FollowTheLightTheQualityAndTheCaster) {
  const ShadowCase& c = GetParam();
  engine::QualitySettings::SetShadows(c.quality);
  Node* sun = Node::Create("Sun");
  sun->SetEulerAngles({50, 30, 0});
  sun->AddComponent<engine::Light>()->shadows = c.lightShadows;
  auto* ground = AddCube("Ground", {0, -1, 0}, "Ziemia");
  auto* caster = AddCube("Caster", {0, 0, 0});
  caster->shadowCastingMode = c.casting;
  const CameraPass& pass = OnlyPass();
  EXPECT_EQ(pass.shadow.enabled, c.shadowed);
  // When no shadow map is drawn the caster list has to be empty as well, not just the flag off.
  EXPECT_EQ(Names(pass.shadowCasters, {caster}).size(), c.shadowed ? 1u : 0u);
  // The ground's shader takes shadows but casts none.
  EXPECT_TRUE(Names(pass.shadowCasters, {ground}).empty());
  // A ShadowsOnly caster is in the shadow list but missing from the opaque one.
  EXPECT_EQ(Names(pass.opaque, {caster}).size(), c.drawn ? 1u : 0u);
  ASSERT_EQ(pass.lights.size(), 1u);
  // A dot product of 1 means equal directions: the pass holds the way the light travels, the
  // node's forward, not the way back to the light.
  EXPECT_NEAR(glm::dot(pass.lights[0].direction, sun->forward()), 1, 1e-5f);
}

// The first case has everything on, and the next three each switch off one condition: the light,
// the quality or the caster. The last keeps the shadow and hides the object.
INSTANTIATE_TEST_SUITE_P(
    Modes, Shadows,
    ::testing::Values(
        ShadowCase{"Hard", engine::LightShadows::Hard, engine::ShadowQuality::All,
                   engine::ShadowCastingMode::On, true, true},
        ShadowCase{"LightWithout", engine::LightShadows::None, engine::ShadowQuality::All,
                   engine::ShadowCastingMode::On, false, true},
        ShadowCase{"QualityOff", engine::LightShadows::Hard, engine::ShadowQuality::Disable,
                   engine::ShadowCastingMode::On, false, true},
        ShadowCase{"CasterOff", engine::LightShadows::Hard, engine::ShadowQuality::All,
                   engine::ShadowCastingMode::Off, false, true},
        ShadowCase{"ShadowsOnly", engine::LightShadows::Hard, engine::ShadowQuality::All,
                   engine::ShadowCastingMode::ShadowsOnly, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderScene, TheShadowMapSeesEveryCasterAndReceiver) {
  Node* sun = Node::Create("Sun");
  sun->SetEulerAngles({50, 30, 0});
  sun->AddComponent<engine::Light>()->shadows = engine::LightShadows::Hard;
  AddCube("A", {-3, 0, 0});
  AddCube("B", {3, 1, 4});
  const CameraPass& pass = OnlyPass();
  ASSERT_TRUE(pass.shadow.enabled);
  // The outermost corners of the two unit cubes: A at (-3, 0, 0) less 0.5 on each axis, and B at
  // (3, 1, 4) plus 0.5.
  for (Vector3 p : {Vector3(-3.5f, -0.5f, -0.5f), Vector3(3.5f, 1.5f, 4.5f)}) {
    engine::Vector4 clip = pass.shadow.viewProjection * engine::Vector4(p, 1);
    for (int k = 0; k < 3; ++k) {
      // After the division by w a point is inside the map when each axis lies within -1..1; a
      // corner outside would lose its shadow.
      EXPECT_LE(std::abs(clip[k] / clip.w), 1.0f)
          << "corner " << p.x << "," << p.y << " axis " << k;
    }
  }
}

TEST_F(RenderScene, ACameraDrawsIntoATargetOnDemandAndReadsBackWithOrWithoutAlpha) {
  // Alpha 0 makes the two reads below differ: with alpha the pixel keeps 0, without it the pixel
  // becomes 255.
  camera->backgroundColor = {0, 1, 0, 0};
  world.RunFrames(1);
  engine::RenderTexture target(64, 32, 24);
  // Draws at once, outside the frame, and adds a pass of its own, which is why the last pass is
  // examined below.
  engine::RenderSystem::Current()->RenderCamera(*camera, &target);
  auto rgba = engine::RenderSystem::Current()->ReadPixels(&target, true);
  auto rgb = engine::RenderSystem::Current()->ReadPixels(&target, false);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->width(), 64);
  EXPECT_EQ(rgba->height(), 32);
  EXPECT_EQ(rgba->GetPixel(5, 5), (engine::Texture::Pixel{0, 255, 0, 0}));
  EXPECT_EQ(rgb->GetPixel(5, 5), (engine::Texture::Pixel{0, 255, 0, 255}));
  // The target's own aspect, not the screen's.
  const CameraPass& pass = backend->passes().back();
  // In a perspective matrix [0][0] is [1][1] divided by the aspect, so this ratio gives width over
  // height: 64 / 32 = 2.
  EXPECT_NEAR(pass.projection[1][1] / pass.projection[0][0], 2.0f, 1e-4f);
  // Columns 60 to 69 run past the target's width of 64. Such a read gives null and a log entry,
  // not a cut-off picture.
  EXPECT_EQ(engine::RenderSystem::Current()->ReadPixels(&target, 60, 0, 10, 10, true), nullptr);
  EXPECT_TRUE(world.HasLog("ReadPixels"));
}

TEST_F(RenderScene, TheEndOfAFrameCanBeKeptAsAPicture) {
  camera->backgroundColor = {1, 1, 0, 1};
  auto* rs = engine::RenderSystem::Current();
  // A request covers one frame and must come before it; the second frame below has none, so
  // nothing can be taken.
  rs->RequestCapture();
  world.RunFrames(1);
  auto picture = rs->TakeCapture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 200);
  EXPECT_EQ(picture->GetPixel(100, 50), (engine::Texture::Pixel{255, 255, 0, 255}));
  world.RunFrames(1);
  EXPECT_EQ(rs->TakeCapture(), nullptr);  // only the frame asked for
}

TEST_F(RenderScene, ParticlesAreSquaresFacingTheCamera) {
  // Turned away from the world axes, so a square lined up with the world instead of the camera
  // would fail the direction checks.
  camera->node()->SetEulerAngles({0, 30, 0});
  Node* n = Node::Create("Sparks");
  auto* ps = n->AddComponent<engine::ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.startSpeed = 0;
  ps->main.startSize = 2;
  ps->shape.enabled = false;
  ps->Emit(1);
  const CameraPass& pass = OnlyPass();
  ASSERT_EQ(pass.particles.size(), 1u);
  const auto& v = pass.particles[0].vertices;
  // One square is two triangles of three vertices.
  ASSERT_EQ(v.size(), 6u);
  // The first triangle runs along the bottom and then up a side, so these two edges are the
  // square's width and height, the width being the start size of 2.
  const Vector3 across = v[1].position - v[0].position, up = v[2].position - v[1].position;
  EXPECT_NEAR(glm::length(across), 2, 1e-4f);
  EXPECT_NEAR(glm::dot(glm::normalize(across), camera->node()->right()), 1, 1e-4f);
  EXPECT_NEAR(glm::dot(glm::normalize(up), camera->node()->up()), 1, 1e-4f);
  // No texture was given to the system, so the render system's own particle texture stands in.
  EXPECT_EQ(pass.particles[0].texture.get(), engine::RenderSystem::Current()->particleTexture());
}

TEST_F(RenderScene, SpritesDrawTheirPartOfTheirTextureAtTheirSize) {
  auto tex = std::make_shared<engine::Texture>("letters", 256, 128);
  // The left 128 pixels of a 256 by 128 texture, with its pivot in the corner and 64 pixels to a
  // unit.
  auto sprite = std::make_unique<engine::Sprite>("A", tex, engine::Sprite::Rect{0, 0, 128, 128},
                                                 engine::Vector2(0, 0), 64);
  Node* n = Node::Create("Letter");
  auto* sr = n->AddComponent<engine::SpriteRenderer>();
  // A plain pointer: the test keeps the sprite alive until the frame has been drawn and the bounds
  // read.
  sr->sprite = sprite.get();
  sr->color = {1, 0, 0, 1};
  const CameraPass& pass = OnlyPass();
  // Sprites go to the transparent list, so they are not found among the opaque items.
  ASSERT_EQ(pass.transparent.size(), 1u);
  const auto& item = pass.transparent[0];
  EXPECT_EQ(item.mainTexture.get(), tex.get());
  // The sprite's rectangle as a share of the texture: 128 / 256 = 0.5 wide and 128 / 128 = 1 high.
  EXPECT_EQ(item.uvRect, engine::Vector4(0, 0, 0.5f, 1));
  EXPECT_EQ(item.tint, Color(1, 0, 0, 1));
  // 128 pixels at 64 per unit: 2 units, with the pivot (0, 0) on the node.
  const engine::Bounds b = sr->bounds();
  EXPECT_NEAR(b.min().x, 0, 1e-5f);
  EXPECT_NEAR(b.max().x, 2, 1e-5f);
  EXPECT_NEAR(b.max().y, 2, 1e-5f);
}

}  // namespace
