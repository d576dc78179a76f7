// The activation rules: who gets Awake, OnEnable, OnDisable and OnDestroy, and when.
// Every hook may change the tree (activate, destroy, reparent), so the walks below hold
// Refs and re-check them after each call.
#pragma once

namespace engine {

class Component;
class Node;

class Lifecycle {
 public:
  // Recomputes activeInHierarchy for `node` and its subtree and calls the hooks.
  static void Refresh(Node* node);
  // A component was attached to a node.
  static void Attached(Component* c);
  static void EnabledChanged(Component* c);
  // Disables and destroys a subtree (children first), then frees it.
  static void DestroyNodeNow(Node* node);
  static void DestroyComponentNow(Component* c);
  // Tears a subtree down without freeing it (used before a scene is dropped).
  static void TearDown(Node* node);

 private:
  static void GoLive(Component* c);
  static void GoDormant(Component* c);
};

}  // namespace engine
