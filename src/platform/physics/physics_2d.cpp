/*
 * Runs 2D queries by testing colliders one by one, with no spatial index, so the cost grows with
 * the number of live colliders. Each query starts from Candidates, which applies the layer mask
 * and the trigger setting, then asks the shapes themselves. The single-result overlap and ray
 * intersection take the front of the sorted full list, while Raycast keeps a running nearest hit.
 */
#include "platform/physics/physics_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/physics/collider_2d.h"

namespace engine {

namespace {
// Shared by the whole process, so it is not tied to an engine or a physics world.
bool g_queriesHitTriggers = true;

std::vector<Collider2D*> Candidates(int layerMask) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : Collider2D::AllLive()) {
    int layer = c->node()->layer;
    // The range is checked before the shift, because shifting by a negative count or by 32 and
    // more is undefined for an int. A mask of 5 admits layers 0 and 2.
    if (layer < 0 || layer >= 32 || !(layerMask & (1 << layer))) continue;
    if (c->isTrigger && !g_queriesHitTriggers) continue;
    out.push_back(c);
  }
  return out;
}

RaycastHit2D MakeHit(Collider2D* c, const Vector2& point, const Vector2& normal, float distance) {
  RaycastHit2D h;
  h.point = point;
  h.normal = normal;
  h.distance = distance;
  h.collider = c;
  h.node = c->node();
  return h;
}
}  // namespace

bool Physics2D::queriesHitTriggers() { return g_queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { g_queriesHitTriggers = hit; }

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int layerMask) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : Candidates(layerMask))
    if (c->OverlapPoint(point)) out.push_back(c);
  // The lowest z comes first; the stable sort leaves colliders at equal z in the order they were
  // enabled.
  std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) {
    return a->node()->position().z < b->node()->position().z;
  });
  return out;
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
  std::vector<Collider2D*> all = OverlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::optional<RaycastHit2D> Physics2D::Raycast(const Vector2& origin, const Vector2& direction,
                                               float distance, int layerMask) {
  float len = glm::length(direction);
  // Written as a negation so that a NaN distance is turned away along with negative ones.
  if (len <= 0 || !(distance >= 0)) return std::nullopt;
  // Intersect expects a unit direction; (3, 4) becomes (0.6, 0.8), and distances come out in world
  // units.
  Vector2 dir = direction / len;
  std::optional<RaycastHit2D> best;
  for (Collider2D* c : Candidates(layerMask)) {
    auto crossing = c->Intersect(origin, dir, distance);
    // On a tie the collider found earlier stays.
    if (!crossing || (best && crossing->distance >= best->distance)) continue;
    best = MakeHit(c, origin + dir * crossing->distance, crossing->normal, crossing->distance);
  }
  return best;
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance,
                                                           int layerMask) {
  std::vector<RaycastHit2D> out;
  for (Collider2D* c : Candidates(layerMask)) {
    float z = c->node()->position().z;
    // A ray along the plane never crosses it.
    if (std::abs(ray.direction.z) < 1e-9f) continue;
    // The ray parameter where it meets the collider's plane: from z = -10 with direction z 0.5, a
    // collider at z = 0 gives t = 20. A negative t lies behind the origin.
    float t = (z - ray.origin.z) / ray.direction.z;
    if (t < 0 || t > distance) continue;
    Vector3 p = ray.GetPoint(t);
    if (c->OverlapPoint(Vector2(p))) out.push_back(MakeHit(c, Vector2(p), Vector2(0, 0), t));
  }
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    return a.distance < b.distance;
  });
  return out;
}

std::optional<RaycastHit2D> Physics2D::GetRayIntersection(const Ray& ray, float distance,
                                                          int layerMask) {
  std::vector<RaycastHit2D> all = GetRayIntersectionAll(ray, distance, layerMask);
  if (all.empty()) return std::nullopt;
  return all.front();
}

}  // namespace engine
