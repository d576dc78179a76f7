/*
 * Keeps one process-wide list of enabled 2D colliders: OnEnable appends, OnDisable removes, and
 * AllLive returns those of the current engine that are still active.
 */
#include "platform/physics/collider_2d.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace engine {

ENGINE_REGISTER(Collider2D, Component) {
  ENGINE_FIELD(offset);
  ENGINE_FIELD(isTrigger);
}

namespace {
// With the engine each lives in: a test may run one engine inside another.
struct LiveCollider {
  Ref<Collider2D> collider;
  const Engine* engine;
};
std::vector<LiveCollider>& Live() {
  static std::vector<LiveCollider> live;
  return live;
}
void Forget(const Collider2D* c) {
  // Entries whose reference has become null are swept out along with the one asked for.
  std::erase_if(Live(), [c](const LiveCollider& l) {
    return l.collider == nullptr || l.collider.get() == c;
  });
}
}  // namespace

std::vector<Collider2D*> Collider2D::AllLive() {
  std::vector<Collider2D*> out;
  const Engine* current = Engine::TryGet();
  for (const auto& l : Live())
    if (Collider2D* c = l.collider.get(); c && l.engine == current && c->isActiveAndEnabled())
      out.push_back(c);
  return out;
}

void Collider2D::OnEnable() {
  // Forgetting first keeps a single entry if OnEnable runs twice, and puts the collider last in
  // the order.
  Forget(this);
  Live().push_back({Ref<Collider2D>(this), Engine::TryGet()});
}

void Collider2D::OnDisable() { Forget(this); }

}  // namespace engine
