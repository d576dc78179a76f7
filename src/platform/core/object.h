// Base of every engine object (nodes, components, assets): a name, an instance id and a
// slot in the handle table that Ref<T> uses to notice when the object is gone.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  int GetInstanceID() const { return instanceId_; }
  std::uint32_t HandleSlot() const { return slot_; }
  std::uint32_t HandleGeneration() const { return generation_; }

  // Looks a live object up by its handle; null once the object is destroyed, also when
  // its slot has been reused by a newer object.
  static Object* FromHandle(std::uint32_t slot, std::uint32_t generation);
  // Live objects right now (for leak checks in tests).
  static std::size_t LiveCount();

 private:
  std::uint32_t slot_;
  std::uint32_t generation_;
  int instanceId_;
};

}  // namespace engine
