// Scene-wide components reached through a static instance(): found on first use in the
// loaded scenes and cached; a destroyed one is looked up again.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace engine {

template <typename T>
class SingletonRef {
 public:
  T* Get(bool includeInactive = true) {
    if (T* t = cached_.get()) return t;
    Engine* e = Engine::TryGet();
    if (!e) return nullptr;
    T* found = e->FindObjectOfType<T>(includeInactive);
    cached_ = found;
    return found;
  }
  void Set(T* t) { cached_ = t; }

 private:
  Ref<T> cached_;
};

}  // namespace engine
