// Generic helpers over a component type T: collect the T components of a node's
// children, find a T below or above a node, append lists and arrays.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"

class ExtensionsGeneric {
 public:
  // Appends to `lista` the T of each direct child of `go` (in child order) that it does not
  // hold yet; with `recurency` each child's own descendants follow it (depth first, the
  // parent's component before its descendants'). `List` holds T* or engine::Ref<T>.
  template <typename T, typename List>
  static void AddChilds(List& lista, engine::Node* go, bool recurency) {
    if (!go) return;
    for (const auto& child : go->children()) {
      if (T* t = child->GetComponent<T>()) {
        if (std::find(lista.begin(), lista.end(), t) == lista.end()) lista.push_back(t);
      }
      if (recurency) AddChilds<T>(lista, child.get(), true);
    }
  }

  // The first T among the descendants of `go`, depth first in child order.
  template <typename T>
  static T* GetChild(engine::Node* go) {
    if (!go) return nullptr;
    for (const auto& child : go->children()) {
      if (T* t = child->GetComponent<T>()) return t;
      if (T* t = GetChild<T>(child.get())) return t;
    }
    return nullptr;
  }

  // The T on the nearest ancestor of `go` that has one (`go` itself is not examined).
  template <typename T>
  static T* TypeIsInParentTree(engine::Node* go) {
    for (engine::Node* n = go ? go->parent() : nullptr; n; n = n->parent())
      if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }

  template <typename T>
  static std::vector<T>& AddRangeKWB(std::vector<T>& listaA, const std::vector<T>& listaB) {
    listaA.insert(listaA.end(), listaB.begin(), listaB.end());
    return listaA;
  }

  template <typename T>
  static std::vector<T> AddtoArray(const std::vector<T>& Org, const T& New_Value) {
    std::vector<T> out;
    out.reserve(Org.size() + 1);
    out.insert(out.end(), Org.begin(), Org.end());
    out.push_back(New_Value);
    return out;
  }
};
