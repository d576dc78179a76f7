// A scene owns its root nodes. Scenes are registered by build index and loaded by the
// engine; one is active at a time, next to the scene that keeps nodes across loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // A loaded scene's nodes live (their components get life-cycle calls).
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<Node>>& rootNodes() const { return roots_; }
  Node* FindRoot(std::string_view name) const;
  // A node by path from the scene's root: "/Board/kostki" (the leading '/' is optional).
  Node* FindPath(std::string_view path) const;

  // Adds a detached node as a root; when the scene is loaded the node comes alive.
  Node* AddRoot(std::unique_ptr<Node> node);
  std::unique_ptr<Node> TakeRoot(Node* node);

 private:
  friend class Engine;
  friend class Node;
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<Node>> roots_;
};

// Something that fills a new scene with nodes: from a scene file or from code. It
// returns false with an error text when the scene cannot be built; nothing is kept then.
using SceneBuilder = std::function<bool(Scene&, std::string& error)>;

class AsyncOperation {
 public:
  float progress = 0;  // 0.9 while activation is held back
  bool isDone = false;
  bool allowSceneActivation = true;
  std::string error;  // why the scene could not be built; empty when it was
};

}  // namespace engine
