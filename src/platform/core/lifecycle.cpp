/*
 * Moves nodes and components between active, dormant and destroyed states, calling each hook as a
 * state changes. Refresh works from parent to child, because a child's state depends on its
 * parent's, while TearDown finishes the children first. Both funnel through GoLive and GoDormant,
 * which keep OnEnable and OnDisable paired with the engine's registration. Flags are written
 * before the hook they belong to, so a hook that re-enters these functions sees the new state.
 */
#include "platform/core/lifecycle.h"

#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace engine {

namespace {
// A root counts as active only while its scene is loaded, and a node with neither parent nor scene
// stays inactive.
bool ParentActive(const Node* n) {
  if (n->parent()) return n->parent()->activeInHierarchy();
  return n->scene() && n->scene()->isLoaded();
}

// Snapshots the list, since a hook that adds or removes components would invalidate iterators into
// the node's own vector. A component added during the walk is absent here and is handled by
// Attached.
std::vector<Ref<Component>> ComponentsOf(const Node* n) {
  std::vector<Ref<Component>> out;
  out.reserve(n->components().size());
  for (const auto& c : n->components()) out.emplace_back(c.get());
  return out;
}

std::vector<Ref<Node>> ChildrenOf(const Node* n) {
  std::vector<Ref<Node>> out;
  out.reserve(n->children().size());
  for (const auto& c : n->children()) out.emplace_back(c.get());
  return out;
}
}  // namespace

void Lifecycle::GoLive(Component* c) {
  // The live_ test makes repeated calls harmless, and destroyPending_ stops a hook from reviving a
  // component during its teardown.
  if (c->live_ || !c->enabled_ || c->destroyPending_) return;
  Node* n = c->node_;
  if (!n || !n->activeInHierarchy()) return;
  c->live_ = true;
  if (Engine* e = Engine::TryGet()) e->Register(c);
  c->OnEnable();
}

void Lifecycle::GoDormant(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  if (Engine* e = Engine::TryGet()) e->Unregister(c);
  c->OnDisable();
}

void Lifecycle::Refresh(Node* node) {
  Ref<Node> self(node);
  bool shouldBeActive = node->activeSelf_ && ParentActive(node);
  // An unchanged result ends the walk for the whole subtree, because the descendants depend on
  // this node only through this flag.
  if (shouldBeActive == node->activeInHierarchy_) return;
  node->activeInHierarchy_ = shouldBeActive;
  if (shouldBeActive) {
    for (const Ref<Component>& rc : ComponentsOf(node)) {
      Component* c = rc.get();
      if (!c || !self || !self->activeInHierarchy_) break;
      // Awake runs once and is not repeated on later activations. Each component goes live
      // straight after its own Awake, so the first one's OnEnable precedes the second one's Awake.
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (rc && self && self->activeInHierarchy_) GoLive(rc.get());
    }
  } else {
    for (const Ref<Component>& rc : ComponentsOf(node)) {
      if (Component* c = rc.get()) {
        GoDormant(c);
        if (rc) {
          // Runs only when the node goes inactive; disabling a single component through
          // EnabledChanged does not reach this call.
          if (Engine* e = Engine::TryGet()) e->routines().StopOnInactive(rc.get());
        }
      }
    }
  }
  if (!self) return;
  for (const Ref<Node>& child : ChildrenOf(self.get())) {
    if (Node* ch = child.get()) Refresh(ch);
    if (!self) return;
  }
}

void Lifecycle::Attached(Component* c) {
  Node* n = c->node_;
  // On an inactive node no hook runs yet; Refresh calls Awake once the node becomes active.
  if (!n->activeInHierarchy()) return;
  Ref<Component> rc(c);
  c->awoken_ = true;
  c->Awake();
  if (rc && rc->node_->activeInHierarchy()) GoLive(rc.get());
}

void Lifecycle::EnabledChanged(Component* c) {
  if (c->enabled_) {
    if (!c->awoken_) return;  // Awake comes with the node's activation
    GoLive(c);
  } else {
    GoDormant(c);
  }
}

void Lifecycle::TearDown(Node* node) {
  Ref<Node> self(node);
  for (const Ref<Node>& child : ChildrenOf(node)) {
    if (Node* ch = child.get()) TearDown(ch);
    if (!self) return;
  }
  // Cleared before the hooks, so GoLive refuses components on this node from here on.
  node->activeInHierarchy_ = false;
  for (const Ref<Component>& rc : ComponentsOf(node)) {
    Component* c = rc.get();
    if (!c) continue;
    c->destroyPending_ = true;
    GoDormant(c);
    if (!rc) continue;
    if (Engine* e = Engine::TryGet()) {
      e->routines().StopAll(c);
      e->CancelInvokes(c, {}, true);
    }
    // A component that never had Awake gets no OnDestroy. Clearing the flag first keeps a second
    // teardown from calling it again.
    if (c->awoken_) {
      c->awoken_ = false;
      c->OnDestroy();
    }
  }
}

void Lifecycle::DestroyNodeNow(Node* node) {
  Ref<Node> self(node);
  node->destroyPending_ = true;
  TearDown(node);
  if (!self) return;
  // Free it: detach from the parent or the scene; unique_ptr does the rest.
  Node* n = self.get();
  if (Node* parent = n->parent_) {
    auto& list = parent->children_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == n) {
        // Ownership leaves the list before the node dies, so the parent's vector holds no
        // half-destroyed entry while destructors run.
        std::unique_ptr<Node> doomed = std::move(*it);
        list.erase(it);
        doomed.reset();
        return;
      }
    }
  } else if (Scene* s = n->scene_) {
    std::unique_ptr<Node> doomed = s->TakeRoot(n);
    doomed.reset();
  }
  // A detached node (no parent, no scene) is owned by whoever holds it.
}

void Lifecycle::DestroyComponentNow(Component* c) {
  Ref<Component> rc(c);
  c->destroyPending_ = true;
  GoDormant(c);
  if (!rc) return;
  if (Engine* e = Engine::TryGet()) {
    e->routines().StopAll(c);
    e->CancelInvokes(c, {}, true);
  }
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  if (!rc) return;
  Node* n = c->node_;
  auto& list = n->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      std::unique_ptr<Component> doomed = std::move(*it);
      list.erase(it);
      // The component is freed here, as doomed goes out of scope after the list has been updated.
      return;
    }
  }
}

}  // namespace engine
