// Ref<T>: a weak handle to an engine object that compares equal to null as soon as the
// object is destroyed. Every reference a component keeps to another node or component
// is a Ref, never a raw pointer.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/core/object.h"

namespace engine {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) {
      slot_ = static_cast<const Object*>(object)->HandleSlot();
      generation_ = static_cast<const Object*>(object)->HandleGeneration();
    }
  }
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (slot_ == 0) return nullptr;
    Object* o = Object::FromHandle(slot_, generation_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    assert(p && "Ref: the object is gone");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  void Reset() { slot_ = generation_ = 0; }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
