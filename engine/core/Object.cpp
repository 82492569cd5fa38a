/*
 * Gives each object a table slot on construction and releases it on destruction, handing out the
 * most recently freed slot first.
 */
#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
  static std::vector<Slot> slots(1);
  return slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
  static std::vector<uint32_t> free;
  return free;
}

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (const Slot& s : Slots()) n += s.object != nullptr;
  return n;
}

Object::Object() {
  auto& slots = ObjectTable::Slots();
  auto& free = ObjectTable::FreeList();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[slot_].object = this;
}

Object::~Object() {
  auto& s = ObjectTable::Slots()[slot_];
  s.object = nullptr;
  // A Ref holding slot 5, generation 1 stops matching once the slot is at generation 2, even after
  // slot 5 is reused.
  ++s.generation;  // every Ref to this object now reads as null
  ObjectTable::FreeList().push_back(slot_);
}

}  // namespace engine
