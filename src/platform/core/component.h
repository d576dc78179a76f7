// Base of every behaviour attached to a node. The engine calls the life-cycle hooks in
// this order: Awake (when created on an active node, or on its first activation),
// OnEnable, Start (before the first Update), then FixedUpdate / Update / LateUpdate each
// frame, OnDisable when it or its node becomes inactive, OnDestroy.
#pragma once

#include <any>
#include <string>
#include <string_view>

#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace engine {

class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }

  // The registered type (fields, operations by name); components that register none
  // answer with the plain Component type.
  virtual const TypeInfo& Type() const;
  static const TypeInfo& StaticType();

  // --- life cycle ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}
  virtual void OnGUI() {}

  // --- routines (they stop when the node becomes inactive or this is destroyed) ---
  Coroutine StartCoroutine(Routine routine);
  Coroutine StartCoroutine(std::string name, Routine routine);
  void StopCoroutine(const Coroutine& coroutine);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // --- delayed calls of a registered operation by name, on game time ---
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  // Calls the registered operation `method` of this component; false when it has none.
  bool CallMethod(std::string_view method, const std::any& argument = {});

  template <typename T>
  T* GetComponent() const {
    return node_->GetComponent<T>();
  }

 private:
  friend class Node;
  friend class Engine;
  friend class Lifecycle;

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not: registered for updates
  bool destroyPending_ = false;
  std::size_t behaviourIndex_ = 0;
};

}  // namespace engine
