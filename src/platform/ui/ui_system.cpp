/*
 * Lays out the canvases, turns them into vertex batches and finds the elements under a screen
 * point. Collect walks a canvas's nodes into one flat list in drawing order, with the canvas
 * groups' alpha and blocking worked out. BuildCanvas reads that list forwards to draw and Raycast
 * reads it backwards to find the top-most element first. The list is made anew for each call, and
 * both rely on rectangles that UpdateTree has already brought up to date.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh.h"

namespace engine {

namespace {

// Every rectangle in the tree follows its anchors; a layout group then places its
// children, which are brought up to date after it.
void UpdateTree(Node* n) {
  // An inactive node ends the walk, so rectangles below it keep their old values until it is
  // active again.
  if (!n->activeInHierarchy()) return;
  if (const auto* rt = n->GetComponent<RectTransform>()) rt->Sync();
  for (HorizontalLayoutGroup* g : n->GetComponents<HorizontalLayoutGroup>())
    if (g->enabled()) g->SetLayout();
  for (const auto& ch : n->children()) UpdateTree(ch.get());
}

// Where a ray meets the plane of a node (its local z = 0); false when it runs along it or
// the plane lies behind the ray's start.
bool HitPlane(const Node& n, const Vector3& origin, const Vector3& dir, Vector3& hit, float& t) {
  // Solves for the ray point whose offset from the node has no part along the normal. The result t
  // counts lengths of dir, so it is a distance only when dir has length one. For a plane at z = 0,
  // an origin at z = -1e6 and dir (0, 0, 1), t is 1e6.
  const Vector3 normal = n.forward();
  const float d = glm::dot(normal, dir);
  // A ray almost parallel to the plane would divide by nearly zero.
  if (std::abs(d) < 1e-8f) return false;
  t = glm::dot(n.position() - origin, normal) / d;
  if (t < 0) return false;
  hit = origin + dir * t;
  return true;
}

}  // namespace

UiSystem& UiSystem::Get() { return Engine::Get().GetOrAddSystem<UiSystem>(); }

// Gives null when there is no engine, and unlike Get does not ask for a system to be added.
UiSystem* UiSystem::Find() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSystem<UiSystem>() : nullptr;
}

// Nested canvases are left out because the walk from their root reaches them. Lower sorting orders
// come first, so they are drawn first, and the stable sort keeps equal ones in the order they were
// found.
std::vector<Canvas*> UiSystem::RootCanvases() {
  std::vector<Canvas*> out;
  if (Engine* e = Engine::TryGet())
    for (Canvas* c : e->FindObjectsOfType<Canvas>())
      if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void UiSystem::UpdateCanvases() {
  for (Canvas* c : RootCanvases()) {
    // The root comes before the tree, since the rectangles below it follow from its own.
    c->PlaceRoot();
    UpdateTree(c->node());
  }
}

// Alpha and blocks are passed by value, so a group affects its own node and what lies below, not
// its siblings. Groups of 0.5 inside 0.5 give 0.25, while an inner one that ignores its parents
// gives 0.5. Each node adds its graphics, then its particle systems, then its children, and this
// order decides what covers what.
void UiSystem::Collect(Node* n, float alpha, bool blocks, std::vector<Drawn>& out) {
  if (!n->activeInHierarchy()) return;
  for (const CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
  }
  for (Graphic* g : n->GetComponents<Graphic>())
    if (g->enabled()) out.push_back({g, nullptr, alpha, blocks});
  for (ParticleSystem* p : n->GetComponents<ParticleSystem>())
    if (p->enabled()) out.push_back({nullptr, p, alpha, blocks});
  for (const auto& ch : n->children()) Collect(ch.get(), alpha, blocks, out);
}

std::vector<UiSystem::Drawn> UiSystem::Elements(Canvas& canvas) {
  std::vector<Drawn> out;
  Collect(canvas.node(), 1, true, out);
  return out;
}

// Makes one batch per system. Without a current render system the batch keeps its default state
// and the tint stays white.
void UiSystem::AddParticles(const ParticleSystem& system, float alpha,
                            std::vector<VertexBatch>& out) {
  if (system.particleCount() == 0 || alpha <= 0) return;
  Color tint = Color::White();
  VertexBatch batch;
  if (RenderSystem* rs = RenderSystem::Current()) batch = rs->ParticleBatch(system, tint);
  batch.depthTest = false;
  // Sizes are in the system's own units, as its positions are: canvas units below a
  // canvas, so the burst scales with the interface.
  const float unit = std::abs(system.node()->lossyScale().x);
  for (const ParticleSystem::Particle& p : system.particles()) {
    Vector3 c = system.WorldPosition(p);
    c.z = 0;  // flat on the screen, whatever depth the shape gave it
    // Half the side of the square: size 10 at scale 2 gives 10, so the square is 20 pixels wide.
    const float h = p.size * 0.5f * unit;
    const float a = glm::radians(p.rotation);
    // The square's half axes, turned by the particle's rotation: at 90 degrees r points up and u
    // to the left. The four corners are sums and differences of the two.
    const Vector3 r = Vector3(std::cos(a), std::sin(a), 0) * h;
    const Vector3 u = Vector3(-std::sin(a), std::cos(a), 0) * h;
    const Color col{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b,
                    p.color.a * tint.a * alpha};
    batch.AddQuad(c - r - u, c + r - u, c + r + u, c - r + u, {0, 0, 1, 1}, col);
  }
  out.push_back(std::move(batch));
}

void UiSystem::BuildCanvas(Canvas& canvas, std::vector<VertexBatch>& out) const {
  const bool flat = canvas.effectiveMode() == RenderMode::ScreenSpaceOverlay;
  // The lower bound keeps the scale handed to the elements above zero, even for a canvas shrunk to
  // nothing.
  const float pixelsPerUnit = std::max(0.01f, canvas.scale());
  UiMesh mesh;
  // The elements so far become batches, so that what follows draws over them.
  auto flush = [&] {
    // The vertices are moved out, so the parts must be cleared afterwards, which also starts the
    // next elements on fresh parts.
    for (UiMeshPart& part : mesh.parts) {
      if (part.vertices.empty()) continue;
      VertexBatch b;
      b.texture = part.texture;
      b.blend = BlendMode::Alpha;
      b.depthTest = !flat;
      b.vertices = std::move(part.vertices);
      out.push_back(std::move(b));
    }
    mesh.parts.clear();
  };
  for (const Drawn& d : Elements(canvas)) {
    // On other canvases particle systems are passed over here, because the cameras draw them.
    if (d.particles) {
      if (flat && d.particles->particleCount() > 0) {
        // Elements before the system must go out first, or its batch would land beneath them.
        flush();
        AddParticles(*d.particles, d.alpha, out);
      }
      continue;
    }
    const RectTransform* rt = d.graphic->rectTransform();
    // A fully faded element is left out before it spends time building its mesh.
    if (!rt || d.alpha <= 0) continue;
    Color tint = d.graphic->crossFadeColor;
    tint.a *= d.alpha;
    UiMesh element;
    d.graphic->Populate(element, rt->rect(), tint, pixelsPerUnit);
    // Into world space (screen pixels for an overlay); neighbours with one texture share a
    // batch.
    const Matrix4 m = d.graphic->node()->localToWorldMatrix();
    for (UiMeshPart& part : element.parts) {
      // Only neighbours in drawing order are merged, so an element with another texture between
      // two others still covers the first and lies under the second.
      std::vector<BatchVertex>& dst = mesh.Part(part.texture).vertices;
      for (BatchVertex& v : part.vertices) {
        v.position = Vector3(m * Vector4(v.position, 1));
        dst.push_back(v);
      }
    }
  }
  // Elements after the last particle system are still waiting in the mesh and would otherwise be
  // lost.
  flush();
}

void UiSystem::CollectCameraUi(const Camera& camera, std::vector<VertexBatch>& out) {
  for (Canvas* c : RootCanvases()) {
    const RenderMode mode = c->effectiveMode();
    if (mode == RenderMode::ScreenSpaceOverlay) continue;
    // Such a canvas shows only through the camera it names.
    if (mode == RenderMode::ScreenSpaceCamera && c->worldCamera.get() != &camera) continue;
    const int layer = c->node()->layer;
    // World canvases obey the camera's culling mask: layer 5 needs the bit 1 << 5, which is 32.
    // The range test comes first because a shift outside 0 to 31 has no valid bit in the mask.
    if (mode == RenderMode::WorldSpace &&
        (layer < 0 || layer > 31 || (camera.cullingMask & (1 << layer)) == 0))
      continue;
    // The screen may have changed size since the frame began.
    c->PlaceRoot();
    UpdateTree(c->node());
    BuildCanvas(*c, out);
  }
}

// Batches are added in rising sorting order, so canvases with higher orders come later and lie on
// top.
void UiSystem::CollectOverlayUi(int, int, std::vector<VertexBatch>& out) {
  for (Canvas* c : RootCanvases()) {
    if (c->effectiveMode() != RenderMode::ScreenSpaceOverlay) continue;
    c->PlaceRoot();
    UpdateTree(c->node());
    BuildCanvas(*c, out);
  }
}

// This must agree with the overlay test in BuildCanvas: a system claimed here but passed over
// there would not be drawn, and the reverse would draw it twice.
bool UiSystem::DrawsParticleSystem(const ParticleSystem& system) const {
  const Canvas* canvas = system.node()->GetComponentInParent<Canvas>();
  if (!canvas) return false;
  const Canvas* root = const_cast<Canvas*>(canvas)->rootCanvas();
  return root->isActiveAndEnabled() && root->effectiveMode() == RenderMode::ScreenSpaceOverlay;
}

bool UiSystem::ScreenPointToLocalPoint(const RectTransform& rect, const Vector2& screen,
                                       Vector2& local) const {
  const Canvas* canvas = rect.node()->GetComponentInParent<Canvas>();
  if (!canvas) return false;
  const Canvas* root = const_cast<Canvas*>(canvas)->rootCanvas();
  // Without an event camera, screen pixels serve as world x and y, and the ray runs along z from
  // far outside the interface. The output is written only on success.
  Vector3 origin(screen, -1e6f), dir(0, 0, 1);
  if (const Camera* cam = root->eventCamera()) {
    const Ray ray = cam->ScreenPointToRay(screen);
    origin = ray.origin;
    dir = ray.direction;
  }
  Vector3 hit;
  float t = 0;
  if (!HitPlane(*rect.node(), origin, dir, hit, t)) return false;
  const Vector3 p = rect.node()->InverseTransformPoint(hit);
  local = {p.x, p.y};
  return true;
}

std::vector<UiRaycastResult> UiSystem::Raycast(const Vector2& screen) const {
  std::vector<UiRaycastResult> out;
  // The list arrives in drawing order and is sorted again for touches: an overlay of order 0 comes
  // before a camera canvas of order 10.
  std::vector<Canvas*> canvases = RootCanvases();
  // Overlays lie over everything; within each kind, higher sorting orders are on top.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    const bool ao = a->effectiveMode() == RenderMode::ScreenSpaceOverlay;
    const bool bo = b->effectiveMode() == RenderMode::ScreenSpaceOverlay;
    if (ao != bo) return ao;
    return a->sortingOrder > b->sortingOrder;
  });
  for (Canvas* c : canvases) {
    Vector3 origin(screen, -1e6f), dir(0, 0, 1);
    const bool overlay = c->effectiveMode() == RenderMode::ScreenSpaceOverlay;
    if (!overlay) {
      const Camera* cam = c->eventCamera();
      if (!cam) continue;
      const Vector4 r = cam->pixelRect();
      // The rectangle holds x, y, width and height. A point outside the camera's part of the
      // screen cannot touch what it shows.
      if (screen.x < r.x || screen.y < r.y || screen.x > r.x + r.z || screen.y > r.y + r.w)
        continue;
      const Ray ray = cam->ScreenPointToRay(screen);
      origin = ray.origin;
      dir = ray.direction;
    }
    const std::vector<Drawn> elements = Elements(*c);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
      const Graphic* g = it->graphic;
      // Particle systems have no graphic and so are never hit. Alpha is not tested: an element
      // faded to 0 is not drawn but still takes touches.
      if (!g || !g->raycastTarget || !it->blocksRaycasts) continue;
      const RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      Vector3 hit;
      float t = 0;
      if (!HitPlane(*g->node(), origin, dir, hit, t)) continue;
      // The rectangle is given around the node's pivot, so the hit is taken into the node's own
      // space, where rotation and scale no longer matter.
      const Vector3 p = g->node()->InverseTransformPoint(hit);
      if (!rt->rect().Contains({p.x, p.y})) continue;
      UiRaycastResult r;
      r.node = g->node();
      r.graphic = const_cast<Graphic*>(g);
      r.canvas = c;
      r.worldPosition = hit;
      // An overlay's ray starts at a made-up depth, so its t says nothing about distance.
      r.distance = overlay ? 0 : t;
      // The search goes on after a hit, so covered elements are listed too, behind the one on top.
      out.push_back(r);
    }
  }
  return out;
}

}  // namespace engine
