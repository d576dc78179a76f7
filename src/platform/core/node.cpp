/*
 * Implements the node tree: ownership, moves between parents, transforms and component attachment.
 * Only local transforms are stored; world values are computed by walking up the parents on each
 * call, and world setters convert back to local values through the current parent. Changes to a
 * transform stamp the node with a global counter. Changes to the active flag or the parent end in
 * Lifecycle::Refresh, whose hooks can alter the tree again.
 */
#include "platform/core/node.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/scene.h"
#include "platform/core/type_info.h"

namespace engine {

namespace {
// Shared by all nodes, so a later change anywhere has a higher stamp than any earlier one;
// TransformVersion relies on this.
std::uint64_t g_transformCounter = 0;

// Normalising a unit quaternion again moves its last bits, so a rotation written to a scene
// file would not read back as the same numbers: leave one that is already unit alone.
Quaternion UnitRotation(const Quaternion& q) {
  // dot(q, q) is the squared length, which is 1 for a unit quaternion.
  return std::abs(glm::dot(q, q) - 1.0f) > 1e-6f ? glm::normalize(q) : q;
}
}  // namespace

Node::Node(std::string n) { name = std::move(n); }

Node::~Node() {
  // Components go before children, the reverse of how they were built.
  components_.clear();
  children_.clear();
}

Node* Node::Create(std::string name, Node* parent) {
  auto node = std::make_unique<Node>(std::move(name));
  Node* raw = node.get();
  // The parent's vector owns the new node and the returned pointer only observes it. The node has
  // no components yet, so Refresh sets its active flag without calling a hook.
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(node));
    Lifecycle::Refresh(raw);
  } else {
    Scene* scene = Engine::Get().activeScene();
    if (!scene) scene = &Engine::Get().CreateScene("Untitled");
    scene->AddRoot(std::move(node));
  }
  return raw;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Under an inactive parent only activeSelf_ changes: Refresh finds the same hierarchy state and
  // calls no hooks.
  Lifecycle::Refresh(this);
}

int Node::GetSiblingIndex() const {
  // A detached node falls back to its own children, where it cannot find itself, so the result is
  // -1.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

// Every node caches its scene pointer, so a move must update the whole subtree.
void Node::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  // Setting the same parent again does nothing, so it does not move the node to the end of its
  // siblings.
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // no cycles
  // World values depend on the old ancestors, so they are read before the node is unlinked.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();

  std::unique_ptr<Node> self;
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is taken out first; erasing the entry while it still held the pointer would
    // destroy this node in the middle of the call.
    self = std::move(*it);
    list.erase(it);
  } else if (scene_) {
    self = scene_->TakeRoot(this);
  } else {
    return;  // a detached node is owned by its holder; it is placed by Scene::AddRoot
  }

  parent_ = newParent;
  if (newParent) {
    SetSceneRecursive(newParent->scene_);
    newParent->children_.push_back(std::move(self));
  } else {
    Scene* target = scene_ ? scene_ : Engine::Get().activeScene();
    SetSceneRecursive(target);
    target->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    // These setters convert through parent_, so they must run after it points to the new parent.
    SetPosition(wp);
    SetRotation(wr);
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1);
    // A world scale of 6 under a parent scale of 2 gives a local 3. A parent axis scaled to 0
    // gives 0 rather than infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    SetLocalScale(
        {safeDiv(ws.x, parentScale.x), safeDiv(ws.y, parentScale.y), safeDiv(ws.z, parentScale.z)});
  }
  MarkTransformChanged();
  // Left to the end, so hooks see the node at its new place with its final transform.
  Lifecycle::Refresh(this);
}

// The active flag is not recomputed, so the node keeps its old state until a Refresh reaches it.
Node* Node::AdoptDetached(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->parent_ = this;
  raw->SetSceneRecursive(scene_);
  children_.push_back(std::move(child));
  return raw;
}

// For "A/B" the first pass looks for "A" and leaves "B" for the next. At each level only the first
// child with a matching name is followed, without backtracking to a later namesake. A missing name
// or an empty path gives null, and a trailing slash is ignored.
Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty() && current) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& c : current->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Node*>(current == this ? nullptr : current);
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

std::string Node::Path() const {
  std::string p = "/" + name;
  for (const Node* n = parent_; n; n = n->parent_) p = "/" + n->name + p;
  return p;
}

// --- transform ---

void Node::MarkTransformChanged() { localVersion_ = ++g_transformCounter; }

// Takes the newest stamp on the way to the root. With a parent at 7 and this node at 5 the result
// is 7; moving this node stamps it 8 or higher, so the change shows even though the parent was
// newer.
std::uint64_t Node::TransformVersion() const {
  std::uint64_t v = 0;
  for (const Node* n = this; n; n = n->parent_) v = std::max(v, n->localVersion_);
  return v;
}

void Node::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkTransformChanged();
}
void Node::SetLocalRotation(const Quaternion& q) {
  localRotation_ = UnitRotation(q);
  MarkTransformChanged();
}
void Node::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkTransformChanged();
}
Vector3 Node::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Node::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(math::Euler(d)); }

Matrix4 Node::localToWorldMatrix() const {
  // Read from right to left, a point is scaled, then rotated, then translated.
  Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(Matrix4(1), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}
Matrix4 Node::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Node::position() const {
  // Only the parent's matrix applies, since a node's own rotation and scale do not move its
  // origin.
  return parent_ ? Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1))
                 : localPosition_;
}
Quaternion Node::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
Vector3 Node::lossyScale() const {
  // Multiplies axis by axis and ignores rotation: a parent scale of 2 and a local scale of 3 on x
  // give 6. With a rotated child under an uneven scale this only approximates the true shape.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
Vector3 Node::eulerAngles() const { return math::EulerAngles(rotation()); }

void Node::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1)) : p);
}
void Node::SetRotation(const Quaternion& q) {
  // Solves parent * local = q for local, the inverse of what rotation() computes.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Node::SetEulerAngles(const Vector3& d) { SetRotation(math::Euler(d)); }
void Node::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Node::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Node::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}
// Applies rotation only, so a direction keeps its length whatever the scale; TransformPoint also
// applies scale and position.
Vector3 Node::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Node::InverseTransformDirection(const Vector3& d) const {
  return glm::inverse(rotation()) * d;
}
Vector3 Node::forward() const { return rotation() * math::Forward; }
Vector3 Node::right() const { return rotation() * math::Right; }
Vector3 Node::up() const { return rotation() * math::Up; }

void Node::Translate(const Vector3& delta, bool selfSpace) {
  SetPosition(position() + (selfSpace ? TransformDirection(delta) : delta));
}
void Node::Rotate(const Vector3& eulerDegrees, bool selfSpace) {
  Quaternion r = math::Euler(eulerDegrees);
  // Multiplying on the right turns the node about its own axes, on the left about the world's.
  if (selfSpace)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}
void Node::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // A target at the node's own position gives no direction, so the rotation is left as it was.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Left-handed basis: forward is +z, right = up x forward.
  Vector3 right = glm::cross(worldUp, dir);
  if (glm::length(right) < 1e-6f) right = glm::cross(math::Right, dir);  // looking straight up
  right = glm::normalize(right);
  Vector3 up = glm::cross(dir, right);
  // The columns are where the x, y and z axes end up, so forward() then returns dir.
  glm::mat3 m(right, up, dir);
  SetRotation(glm::quat_cast(m));
}

// --- components ---

void Node::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The back pointer and ownership are in place before Attached, because Awake may run there and
  // use the node or its other components.
  raw->node_ = this;
  components_.push_back(std::move(c));
  Lifecycle::Attached(raw);
}

Component* Node::AddComponent(const TypeInfo& type) {
  // A type without a create function cannot be instantiated by type information, so the caller
  // gets null.
  if (!type.create) return nullptr;
  std::unique_ptr<Component> c = type.create();
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

// Returns the first match in attachment order, and null both for an unregistered name and for a
// node without such a component.
Component* Node::GetComponentByTypeName(std::string_view typeName) const {
  const TypeInfo* t = TypeRegistry::Find(typeName);
  if (!t) return nullptr;
  for (const auto& c : components_)
    if (c->Type().IsA(*t)) return c.get();
  return nullptr;
}

}  // namespace engine
