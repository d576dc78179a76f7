// Template bodies of Engine that need the full Node and Component types.
#pragma once

#include "platform/core/component.h"
#include "platform/core/node.h"

namespace engine {

// Depth-first, parent before children: a match on `n` itself wins over a deeper one, and a child's
// whole subtree is searched before its next sibling. `n` must not be null.
template <typename T>
T* Engine::FindIn(Node* n, bool includeInactive) {
  // Returning here skips the whole subtree, not just this node.
  if (!includeInactive && !n->activeInHierarchy()) return nullptr;
  if (auto* t = n->GetComponent<T>()) return t;
  for (const auto& ch : n->children())
    if (auto* t = FindIn<T>(ch.get(), includeInactive)) return t;
  return nullptr;
}

// Appends without clearing `out`, so FindObjectsOfType can gather the matches of all roots in one
// vector, in the order FindIn visits nodes.
template <typename T>
void Engine::CollectIn(Node* n, bool includeInactive, std::vector<T*>& out) {
  if (!includeInactive && !n->activeInHierarchy()) return;
  for (T* t : n->GetComponents<T>()) out.push_back(t);
  for (const auto& ch : n->children()) CollectIn<T>(ch.get(), includeInactive, out);
}

// Free functions as the game writes them.
inline void Destroy(Node* node, float delay = 0) { Engine::Get().Destroy(node, delay); }
// A bare nullptr argument is ambiguous between the Node and Component overloads; pass a typed
// pointer.
inline void Destroy(Component* c, float delay = 0) { Engine::Get().Destroy(c, delay); }
inline void DestroyImmediate(Node* node) { Engine::Get().DestroyImmediate(node); }
inline void DestroyImmediate(Component* c) { Engine::Get().DestroyImmediate(c); }
inline Node* Instantiate(const Node* original, Node* parent = nullptr) {
  return Engine::Get().Instantiate(original, parent);
}
inline void DontDestroyOnLoad(Node* node) { Engine::Get().DontDestroyOnLoad(node); }
// Needs a current engine, since Engine::Get() asserts without one.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Get().FindObjectOfType<T>(includeInactive);
}
inline int SendMessage(Node* node, std::string_view method, const std::any& argument = {}) {
  return Engine::Get().SendMessage(node, method, argument);
}

}  // namespace engine
