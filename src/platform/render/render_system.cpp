/*
 * Turns the loaded scenes into camera passes and drives the backend through a frame. Render
 * gathers the active renderers, lights and particle systems once, builds a pass per camera from
 * them and then draws the overlay interface. EndOfFrame comes after it: it draws the queued
 * overlays, takes a requested capture and presents. BuildPass does the main work: it culls, sorts
 * draw items into opaque and transparent lists, fits the shadow map and turns particles into
 * quads.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/bounds_math.h"
#include "platform/render/camera.h"
#include "platform/render/canvas_draw_source.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

constexpr std::size_t kMaxLights = 4;
constexpr int kOpaqueQueueLimit = 2500;  // queues up to AlphaTest draw as opaque

// The six planes (normals inwards) of a world -> clip matrix.
std::array<Plane, 6> PlanesOf(const Matrix4& m) {
  // Matrices are indexed column first, so a row has to be collected across the four columns.
  auto row = [&m](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is in view when x, y and z each lie between -w and w in clip space. Each bound gives
  // one plane: x >= -w becomes r3 + r0, x <= w becomes r3 - r0. The z pair relies on the -1 to 1
  // depth range of the projections used here.
  const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> planes;
  for (int i = 0; i < 6; ++i) {
    Vector3 n(raw[i]);
    float len = glm::length(n);
    // Dividing by the normal's length makes the plane measure real distances; a zero normal gets a
    // default plane instead of a division by zero.
    planes[static_cast<std::size_t>(i)] = len > 0 ? Plane(n / len, raw[i].w / len) : Plane();
  }
  return planes;
}

Matrix4 Projection(const Camera& c, float aspect) {
  if (c.orthographic) {
    // orthographicSize is half the view's height: 5 with an aspect of 2 shows 20 by 10 units.
    float h = c.orthographicSize;
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, c.nearClipPlane, c.farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(c.fieldOfView), aspect, c.nearClipPlane,
                               c.farClipPlane);
}

// The range check comes first because shifting by a negative amount or by 32 and more is
// undefined.
bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

void GatherIn(Node* n, std::vector<Renderer*>& renderers, std::vector<Light*>& lights,
              std::vector<ParticleSystem*>& particles) {
  // An inactive node ends the descent, so its whole subtree is left out; a disabled component
  // below only leaves out itself.
  if (!n->activeInHierarchy()) return;
  for (const auto& c : n->components()) {
    if (!c->isActiveAndEnabled()) continue;
    Component* raw = c.get();
    if (auto* r = dynamic_cast<Renderer*>(raw))
      renderers.push_back(r);
    else if (auto* l = dynamic_cast<Light*>(raw))
      lights.push_back(l);
    else if (auto* p = dynamic_cast<ParticleSystem*>(raw))
      particles.push_back(p);
  }
  for (const auto& ch : n->children()) GatherIn(ch.get(), renderers, lights, particles);
}

// Fits an orthographic shadow projection along `direction` around `box`.
Matrix4 ShadowViewProjection(const Vector3& direction, const Bounds& box) {
  Vector3 dir = glm::normalize(direction);
  // For a nearly vertical light the y axis would be almost parallel to the view direction and the
  // look-at matrix would break down, so z serves as up.
  Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  // The lower limit keeps the eye apart from the centre even when the box is a single point.
  float radius = std::max(glm::length(box.extents), 0.5f);
  // The eye stands two radii back, so the nearest corner is still at least one radius in front of
  // it.
  Matrix4 view = glm::lookAtLH(box.center - dir * radius * 2.0f, box.center, up);
  Vector3 lo(1e30f), hi(-1e30f);
  // The three low bits of i pick the signs of a corner: 5 (binary 101) gives +x, -y, +z. The
  // corners' extent in light space becomes the projection's box.
  for (int i = 0; i < 8; ++i) {
    Vector3 corner = box.center + Vector3((i & 1) ? box.extents.x : -box.extents.x,
                                          (i & 2) ? box.extents.y : -box.extents.y,
                                          (i & 4) ? box.extents.z : -box.extents.z);
    Vector3 p = Vector3(view * Vector4(corner, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // A little room on every side so nothing on the edge of the box falls outside the map.
  const float margin = 0.05f * radius + 0.01f;
  return glm::orthoLH_NO(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, lo.z - margin,
                         hi.z + margin) *
         view;
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) {
  SetBackend(std::move(backend));
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSystem<RenderSystem>() : nullptr;
}

RenderSystem& RenderSystem::Install(Engine& engine, std::unique_ptr<RenderBackend> backend) {
  // A second call only swaps the backend of the existing system, so its cached materials and
  // queued overlays stay.
  if (RenderSystem* existing = engine.GetSystem<RenderSystem>()) {
    existing->SetBackend(std::move(backend));
    return *existing;
  }
  return engine.GetOrAddSystem<RenderSystem>(std::move(backend));
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  // A null argument selects the null backend, so backend_ is always set and the other methods use
  // it unchecked.
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
  // A window knows its size from the start, before the first frame lays anything out.
  if (backend_->drivesScreenSize())
    Screen::SetResolution(backend_->drawableWidth(), backend_->drawableHeight());
}

const std::shared_ptr<Material>& RenderSystem::spriteMaterial() {
  // Built on first use rather than in the constructor, then shared by the sprites that have no
  // material of their own.
  if (!spriteMaterial_) {
    spriteMaterial_ = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    spriteMaterial_->name = "Sprites-Default";
  }
  return spriteMaterial_;
}

Texture* RenderSystem::particleTexture() {
  if (!particleTexture_) {
    // A soft round dot: full in the middle, fading to nothing at the rim.
    constexpr int kSize = 64;
    std::vector<std::uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Maps texel centres to -1..1: x = 0 gives about -0.984 and x = 63 about 0.984, so the dot
        // is symmetric.
        float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
        float a = 1.0f - math::SmoothStep(0.0f, 1.0f, std::sqrt(dx * dx + dy * dy));
        std::uint8_t* p = &rgba[static_cast<std::size_t>(y * kSize + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
      }
    }
    particleTexture_ = std::make_unique<Texture>("Default-Particle", kSize, kSize, std::move(rgba));
  }
  return particleTexture_.get();
}

const std::shared_ptr<Material>& RenderSystem::particleMaterial() {
  if (!particleMaterial_) {
    particleMaterial_ = std::make_shared<Material>(Shader::Find("Particles/Additive"));
    particleMaterial_->name = "Default-Particle";
    particleMaterial_->SetMainTexture(particleTexture());
  }
  return particleMaterial_;
}

// The lists hold raw pointers to components their nodes own, so use them before the scene changes.
RenderSystem::SceneContents RenderSystem::Gather() const {
  SceneContents s;
  if (Engine* e = Engine::TryGet())
    for (Scene* scene : e->loadedScenes())
      for (const auto& root : scene->rootNodes())
        GatherIn(root.get(), s.renderers, s.lights, s.particleSystems);
  return s;
}

CameraPass RenderSystem::BuildPass(const Camera& camera, int targetWidth, int targetHeight,
                                   bool toScreen) {
  // Gathers afresh for a single pass; Render calls the other overload to share one gathering among
  // its cameras.
  return BuildPass(camera, targetWidth, targetHeight, toScreen, Gather());
}

CameraPass RenderSystem::BuildPass(const Camera& camera, int targetWidth, int targetHeight,
                                   bool toScreen, const SceneContents& scene) {
  CameraPass pass;
  // The camera's viewport rect over this target.
  const Vector4 pr = camera.pixelRect();
  // Scales the rect from screen pixels to target pixels: on a 1024 wide screen, a 512 wide target
  // halves x and width.
  const float sx = static_cast<float>(targetWidth) / static_cast<float>(Screen::width());
  const float sy = static_cast<float>(targetHeight) / static_cast<float>(Screen::height());
  pass.viewport = {pr.x * sx, pr.y * sy, pr.z * sx, pr.w * sy};
  pass.clearFlags = camera.clearFlags;
  pass.background = camera.backgroundColor;
  pass.view = camera.worldToCameraMatrix();
  // An off-screen target may have other proportions than the screen, so its projection is worked
  // out from the scaled viewport. A viewport without height uses an aspect of 1.
  pass.projection =
      toScreen ? camera.projectionMatrix()
               : Projection(camera, pass.viewport.w > 0 ? pass.viewport.z / pass.viewport.w : 1);
  pass.position = camera.node()->position();
  pass.ambient = RenderSettings::ambientLight();

  // Built from projection times view, so the planes are in world space and can be tested against
  // the renderers' bounds directly.
  const std::array<Plane, 6> planes = PlanesOf(pass.projection * pass.view);
  const Vector3 forward = camera.node()->forward();
  auto depthOf = [&](const Matrix4& model) {
    // Measures along the view direction to the model's origin (its translation column), not to its
    // nearest surface.
    return glm::dot(Vector3(model[3]) - pass.position, forward);
  };

  // Lights: the brightest directional lights, the first one with the shadows.
  std::vector<const Light*> suns;
  for (const Light* l : scene.lights)
    if (l->type == LightType::Directional && l->intensity > 0) suns.push_back(l);
  // The stable sort keeps gathering order between equally bright lights, so the shadowing light
  // doesn't change from frame to frame.
  std::stable_sort(suns.begin(), suns.end(), [](const Light* a, const Light* b) {
    return a->intensity * Luma(a->color) > b->intensity * Luma(b->color);
  });
  if (suns.size() > kMaxLights) suns.resize(kMaxLights);
  for (const Light* l : suns) pass.lights.push_back({l->direction(), l->color, l->intensity});
  // Only the brightest light is asked: if its shadows are off, a dimmer light with shadows on
  // casts none either.
  const bool shadows = !suns.empty() && suns[0]->shadows != LightShadows::None &&
                       QualitySettings::shadows() != ShadowQuality::Disable;

  const std::shared_ptr<Mesh> quad = Mesh::Find("Quad");
  Bounds shadowBox;
  bool haveShadowBox = false;
  const float shadowDistance = QualitySettings::shadowDistance();
  auto nearEnoughForShadows = [&](const Bounds& b) {
    // Treats the box as a sphere: a centre 45 units away with a radius of 6 reaches to 39 and
    // still counts at a distance of 40.
    return glm::length(b.center - pass.position) - glm::length(b.extents) <= shadowDistance;
  };
  auto growShadowBox = [&](const Bounds& b) {
    if (!haveShadowBox) {
      shadowBox = b;
      haveShadowBox = true;
    } else {
      BoundsMath::Encapsulate(shadowBox, b);
    }
  };

  for (Renderer* r : scene.renderers) {
    if (!InMask(camera.cullingMask, r->node()->layer)) continue;
    const Bounds box = r->bounds();
    const bool visible = Camera::TestPlanesAABB(planes, box);
    const bool castsAtAll = r->shadowCastingMode != ShadowCastingMode::Off;
    // A caster outside the view is kept, because its shadow can still fall into the view.
    if (!visible && !(shadows && castsAtAll)) continue;

    // Files one item under the shadow casters, the opaque or transparent list, or both a caster
    // and a drawn item. It needs a material with a shader, and its queue and model set beforehand.
    auto add = [&](DrawItem item) {
      const Shader* shader = item.material->shader();
      item.castShadows = castsAtAll && shader->castsShadows;
      item.receiveShadows = r->receiveShadows && shader->receivesShadows;
      item.sortingOrder = r->sortingOrder;
      item.viewDepth = depthOf(item.model);
      const bool near = shadows && nearEnoughForShadows(box);
      if (item.castShadows && near) {
        // Copied, not moved, since the same item may also go into a draw list below.
        pass.shadowCasters.push_back(item);
        growShadowBox(box);
      }
      if (!visible || r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) return;
      // Visible receivers widen the box too, so the map covers the surfaces shadows land on.
      if (item.receiveShadows && near) growShadowBox(box);
      // The limit itself counts as transparent: queue 2499 goes to the opaque list, 2500 to the
      // other.
      if (item.queue < kOpaqueQueueLimit)
        pass.opaque.push_back(std::move(item));
      else
        pass.transparent.push_back(std::move(item));
    };

    if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
      const Sprite* sprite = sr->sprite.get();
      if (!sprite || !sprite->texture()) continue;
      DrawItem item;
      item.mesh = quad;
      item.material = sr->sharedMaterial() ? sr->sharedMaterial() : spriteMaterial();
      item.model = sr->QuadMatrix();
      // The sprite's texture takes the place of the material's, so sprites with different textures
      // can share one material.
      item.mainTexture = sprite->texture().get();
      item.overrideMainTexture = true;
      item.uvRect = sprite->uv();
      item.tint = sr->color;
      item.queue = item.material->renderQueue();
      add(std::move(item));
      continue;
    }
    const MeshFilter* filter = r->node()->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) continue;
    const auto& materials = r->sharedMaterials();
    for (std::size_t i = 0; i < materials.size(); ++i) {
      // Slot i draws submesh i; an empty slot leaves that submesh undrawn without shifting the
      // later ones.
      if (!materials[i]) continue;
      DrawItem item;
      item.mesh = filter->sharedMesh;
      item.material = materials[i];
      item.subMesh = static_cast<int>(i);
      item.model = r->node()->localToWorldMatrix();
      item.queue = materials[i]->renderQueue();
      add(std::move(item));
    }
  }

  // Within a queue, near items go first, so the depth test can reject hidden pixels behind them.
  std::stable_sort(pass.opaque.begin(), pass.opaque.end(),
                   [](const DrawItem& a, const DrawItem& b) {
                     if (a.queue != b.queue) return a.queue < b.queue;
                     return a.viewDepth < b.viewDepth;
                   });
  // Blending needs what lies behind to be drawn already, so far items go first; queue and then
  // sorting order take precedence over depth.
  std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) {
                     if (a.queue != b.queue) return a.queue < b.queue;
                     if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                     return a.viewDepth > b.viewDepth;
                   });

  // Receivers alone can have grown the box, so a caster is required as well before a shadow map is
  // set up.
  if (shadows && haveShadowBox && !pass.shadowCasters.empty()) {
    pass.shadow.enabled = true;
    pass.shadow.viewProjection = ShadowViewProjection(suns[0]->direction(), shadowBox);
    pass.shadow.strength = math::Clamp01(suns[0]->shadowStrength);
    pass.shadow.bias = suns[0]->shadowBias;
    pass.shadow.resolution = QualitySettings::current().shadowResolution;
  } else {
    pass.shadowCasters.clear();
  }

  // Particles: camera-facing squares, far ones first within each system. Those the
  // interface draws among its elements are left to it.
  CanvasDrawSource* ui = nullptr;
  if (Engine* e = Engine::TryGet()) ui = e->GetSystem<CanvasDrawSource>();
  const Vector3 right = camera.node()->right(), up = camera.node()->up();
  for (ParticleSystem* ps : scene.particleSystems) {
    if (ps->particleCount() == 0 || !InMask(camera.cullingMask, ps->node()->layer)) continue;
    if (ui && ui->DrawsParticleSystem(*ps)) continue;
    Color tint;
    VertexBatch batch = ParticleBatch(*ps, tint);
    batch.depthTest = true;
    std::vector<const ParticleSystem::Particle*> byDepth;
    for (const auto& p : ps->particles()) byDepth.push_back(&p);
    // World positions are worked out once, and indices are sorted instead of particles, so
    // world[i] and byDepth[i] stay paired and the live particles keep their order.
    std::vector<Vector3> world(byDepth.size());
    for (std::size_t i = 0; i < byDepth.size(); ++i) world[i] = ps->WorldPosition(*byDepth[i]);
    std::vector<std::size_t> idx(byDepth.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
      return glm::dot(world[a] - pass.position, forward) >
             glm::dot(world[b] - pass.position, forward);
    });
    for (std::size_t i : idx) {
      const ParticleSystem::Particle& p = *byDepth[i];
      const float h = p.size * 0.5f;
      const float a = glm::radians(p.rotation);
      // Turns the camera's axes by the particle's rotation: at 90 degrees r points along up and u
      // along minus right. Each is half the size long, so size 2 gives a square with sides of 2.
      const Vector3 r = (right * std::cos(a) + up * std::sin(a)) * h;
      const Vector3 u = (up * std::cos(a) - right * std::sin(a)) * h;
      const Vector3& c = world[i];
      Color col{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
      batch.AddQuad(c - r - u, c + r - u, c + r + u, c - r + u, {0, 0, 1, 1}, col);
    }
    pass.particles.push_back(std::move(batch));
  }

  if (ui) ui->CollectCameraUi(camera, pass.ui);
  return pass;
}

// Picks texture, blending and tint for a system but adds no quads; the caller does that and
// multiplies the tint into each particle's colour.
VertexBatch RenderSystem::ParticleBatch(const ParticleSystem& system, Color& tint) {
  const std::shared_ptr<Material>& mat = system.material ? system.material : particleMaterial();
  VertexBatch batch;
  batch.texture = mat->mainTexture() ? mat->mainTexture() : particleTexture();
  // An opaque blend mode becomes alpha blending, so the particles' alpha still has an effect.
  batch.blend = mat->shader()->blend == BlendMode::Opaque ? BlendMode::Alpha : mat->shader()->blend;
  tint = mat->HasProperty("_TintColor") ? mat->GetColor("_TintColor") : mat->color();
  return batch;
}

void RenderSystem::Render() {
  backend_->ResetFrameStats();
  backend_->BeginFrame();
  // Reads the window's size again each frame, before w and h are taken, so a resize reaches this
  // frame's passes.
  if (backend_->drivesScreenSize())
    Screen::SetResolution(backend_->drawableWidth(), backend_->drawableHeight());
  const int w = Screen::width(), h = Screen::height();
  const SceneContents scene = Gather();
  std::vector<Camera*> cameras = Camera::allCameras();
  // Cameras with a lower depth draw first, so later ones draw over them; equal depths keep their
  // order.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cameras) backend_->DrawPass(BuildPass(*c, w, h, true, scene), nullptr);
  RenderOverlayUi(nullptr);
}

void RenderSystem::RenderOverlayUi(const RenderTexture* target) {
  const int w = target ? target->width() : Screen::width();
  const int h = target ? target->height() : Screen::height();
  std::vector<VertexBatch> overlay;
  if (Engine* e = Engine::TryGet())
    if (auto* ui = e->GetSystem<CanvasDrawSource>()) ui->CollectOverlayUi(w, h, overlay);
  if (!overlay.empty()) backend_->DrawOverlay(overlay, target);
}

void RenderSystem::EndOfFrame() {
  // Overlays are drawn before the capture so that it shows them, and the capture comes before
  // Present because the frame's pixels need not survive it.
  if (!overlays_.empty()) backend_->DrawOverlay(overlays_, nullptr);
  overlays_.clear();
  if (captureRequested_) {
    captureRequested_ = false;
    capture_ = ReadPixels(nullptr, false);
  }
  backend_->Present();
}

void RenderSystem::RenderCamera(const Camera& camera, const RenderTexture* target) {
  const int w = target ? target->width() : Screen::width();
  const int h = target ? target->height() : Screen::height();
  // A null target means the screen, which also makes BuildPass use the camera's own projection.
  backend_->DrawPass(BuildPass(camera, w, h, target == nullptr), target);
}

std::unique_ptr<Texture> RenderSystem::ReadPixels(const RenderTexture* target, bool withAlpha) {
  const int w = target ? target->width() : Screen::width();
  const int h = target ? target->height() : Screen::height();
  return ReadPixels(target, 0, 0, w, h, withAlpha);
}

std::unique_ptr<Texture> RenderSystem::ReadPixels(const RenderTexture* target, int x, int y,
                                                  int width, int height, bool withAlpha) {
  std::vector<std::uint8_t> rgba;
  // Failure is logged and returns null, so callers must check the result.
  if (!backend_->ReadPixels(target, x, y, width, height, rgba)) {
    Debug::LogError("ReadPixels: the pixels cannot be read from the " +
                    std::string(target ? "render target" : "screen"));
    return nullptr;
  }
  if (!withAlpha)
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return std::make_unique<Texture>("ReadPixels", width, height, std::move(rgba));
}

// Takes ownership of the batch and holds it until EndOfFrame, which draws the batches in the order
// they were queued.
void RenderSystem::QueueOverlay(VertexBatch batch) { overlays_.push_back(std::move(batch)); }

}  // namespace engine
