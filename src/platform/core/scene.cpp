/*
 * Holds a scene's root nodes and finds nodes by name or path. Ownership comes in through AddRoot
 * and leaves through TakeRoot; in a loaded scene, AddRoot also starts the node's life cycle.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/lifecycle.h"
#include "platform/core/node.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Later roots first, so nothing outlives what it was built after.
  while (!roots_.empty()) roots_.pop_back();
}

Node* Scene::FindRoot(std::string_view name) const {
  for (const auto& r : roots_)
    if (r->name == name) return r.get();
  return nullptr;
}

Node* Scene::FindPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  // "/Board/kostki" looks up the root "Board" and then "kostki" below it. Only the first root of
  // that name is searched.
  Node* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

Node* Scene::AddRoot(std::unique_ptr<Node> node) {
  Node* raw = node.get();
  raw->parent_ = nullptr;
  raw->SetSceneRecursive(this);
  roots_.push_back(std::move(node));
  // Runs last, when the node already knows its scene and is in the root list.
  if (loaded_) Lifecycle::Refresh(raw);
  return raw;
}

// Returns null and changes nothing when the node is not a root of this scene.
std::unique_ptr<Node> Scene::TakeRoot(Node* node) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [node](auto& p) { return p.get() == node; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<Node> out = std::move(*it);
  roots_.erase(it);
  return out;
}

}  // namespace engine
