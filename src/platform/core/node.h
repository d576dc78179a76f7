// A scene node: name, tag, layer, active flag, transform, children and components.
// A node owns its children and its components; a Scene owns its root nodes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {

class Component;
class Scene;
struct TypeInfo;

class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  // Creates a node under `parent` (its local transform is the identity), or a root node of
  // the active scene when parent is null.
  static Node* Create(std::string name, Node* parent = nullptr);

  std::string tag = "Untagged";
  int layer = 0;

  // --- activation ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- hierarchy ---
  Node* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  std::size_t childCount() const { return children_.size(); }
  Node* GetChild(std::size_t index) const { return children_.at(index).get(); }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  int GetSiblingIndex() const;
  // Moves the node under `parent` (null: to the root of its scene). With worldPositionStays
  // the world position, rotation and scale are kept, else the local values.
  void SetParent(Node* parent, bool worldPositionStays = true);
  // Takes a detached node (one with no parent and no scene) as the last child, keeping
  // its local values. Builders of node trees use this; it makes no life-cycle calls.
  Node* AdoptDetached(std::unique_ptr<Node> child);
  // Child by name, or a path of names separated by '/' ("Board/kostki").
  Node* Find(std::string_view path) const;
  bool IsChildOf(const Node* ancestor) const;
  Node* root();
  // "/Root/Child/Grandchild" inside its scene.
  std::string Path() const;

  // --- transform (local) ---
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  // --- transform (world) ---
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(const Vector3& degrees);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  void Translate(const Vector3& delta, bool selfSpace = true);
  void Rotate(const Vector3& eulerDegrees, bool selfSpace = true);
  void LookAt(const Vector3& target, const Vector3& worldUp = math::Up);
  // Counts every change of this node's transform; systems that mirror transforms
  // (physics) compare it to notice moves. Changing a parent moves its children too,
  // which TransformVersion() includes.
  std::uint64_t TransformVersion() const;

  // --- components ---
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(const TypeInfo& type);
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This node first, then its descendants depth first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This node first, then its ancestors.
  template <typename T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  bool CompareTag(std::string_view t) const { return tag == t; }

 private:
  friend class Component;
  friend class Scene;
  friend class Engine;
  friend class Lifecycle;

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  void AttachComponent(std::unique_ptr<Component> c);
  void MarkTransformChanged();
  void SetSceneRecursive(Scene* scene);

  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  std::uint64_t localVersion_ = 0;
};

}  // namespace engine
