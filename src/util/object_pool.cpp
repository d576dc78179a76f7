/*
 * Recycles copies of one template node by moving references between a free list and a handed-out
 * list, switching each copy on or off as it crosses. Taking from the pool and returning everything
 * first run Forget, because a copy destroyed elsewhere leaves a null reference that the loops
 * would dereference. When no free copy is left, a pool allowed to grow instantiates another, which
 * joins the free list once returned.
 */
#include "util/object_pool.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

using engine::Node;
using engine::Ref;

ObjectPool::ObjectPool(Node* wzor_, int ile, bool rozszerzalny_)
    : wzor(wzor_), rozszerzalny(rozszerzalny_) {
  if (!wzor_) return;
  for (int i = 0; i < ile; ++i) {
    Node* copy = engine::Instantiate(wzor_, wzor_->parent());
    freeObjects.emplace_back(copy);
    copy->SetPosition(wzor_->position());
    copy->SetLocalScale(wzor_->localScale());
    copy->SetActive(false);
    copy->name += " " + std::to_string(i);
  }
}

void ObjectPool::Forget() {
  // Copies destroyed by someone else leave the pool quietly.
  std::erase_if(freeObjects, [](const Ref<Node>& r) { return r == nullptr; });
  std::erase_if(activeObjects, [](const Ref<Node>& r) { return r == nullptr; });
}

Node* ObjectPool::GetObject() {
  Forget();
  if (!freeObjects.empty()) {
    // Copies leave from the front and come back at the end, so the one free longest is reused
    // first.
    Ref<Node> o = freeObjects.front();
    freeObjects.erase(freeObjects.begin());
    activeObjects.push_back(o);
    o->SetActive(true);
    return o.get();
  }
  // A growing pool also yields null once its template is gone, so callers must check the result.
  if (!rozszerzalny || !wzor) {
    engine::Debug::LogWarning("Skonczyly się obiekty w ObjectPooling", wzor.get());
    return nullptr;
  }
  Node* copy = engine::Instantiate(wzor.get());
  copy->SetParent(wzor->parent(), true);
  copy->SetPosition(wzor->position());
  copy->SetLocalScale(wzor->localScale());
  activeObjects.emplace_back(copy);
  copy->SetActive(true);
  engine::Debug::LogWarning("Zabraklo Obiektow w ObjectPooling, dodalem nowy.", copy);
  return copy;
}

std::vector<Node*> ObjectPool::GetAllFreeObjects() {
  Forget();
  std::vector<Node*> out;
  for (const Ref<Node>& o : freeObjects) {
    activeObjects.push_back(o);
    o->SetActive(true);
    out.push_back(o.get());
  }
  freeObjects.clear();
  return out;
}

void ObjectPool::ReturnObject(Node* o) {
  auto it = std::find(activeObjects.begin(), activeObjects.end(), o);
  // A node that is not handed out, or was already returned, is ignored, so it cannot enter the
  // free list twice.
  if (!o || it == activeObjects.end()) return;
  Ref<Node> r = *it;
  activeObjects.erase(it);
  freeObjects.push_back(r);
  o->SetActive(false);
}

void ObjectPool::ReturnAllObjects() {
  Forget();
  for (const Ref<Node>& o : activeObjects) {
    freeObjects.push_back(o);
    o->SetActive(false);
  }
  activeObjects.clear();
}
