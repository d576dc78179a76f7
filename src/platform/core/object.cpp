#include "platform/core/object.h"

#include <vector>

namespace engine {

namespace {
// One slot per live object. A slot's generation goes up when its object dies, so an old
// handle never matches the slot's next owner.
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a zero handle is null
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;
  int nextInstanceId = 1;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}
}  // namespace

Object::Object() {
  HandleTable& t = Table();
  if (t.freeSlots.empty()) {
    slot_ = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  } else {
    slot_ = t.freeSlots.back();
    t.freeSlots.pop_back();
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  instanceId_ = t.nextInstanceId++;
  ++t.live;
}

Object::~Object() {
  HandleTable& t = Table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  t.freeSlots.push_back(slot_);
  --t.live;
}

Object* Object::FromHandle(std::uint32_t slot, std::uint32_t generation) {
  HandleTable& t = Table();
  if (slot == 0 || slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
