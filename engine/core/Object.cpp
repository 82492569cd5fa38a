/*
 * Gives each engine object a slot in its engine's table when it is built and takes the slot back
 * when it is destroyed, reusing the most recently freed one first.
 */
#include "engine/core/Object.h"

#include "engine/core/EngineContext.h"

namespace engine {

constinit thread_local ObjectTable* ObjectTable::current_ = nullptr;

size_t ObjectTable::LiveCount() const {
  size_t n = 0;
  for (const Slot& s : slots_) n += s.object != nullptr;
  return n;
}

Object::Object() : table_(&EngineContext::Current().objects) {
  auto& slots = table_->slots_;
  auto& free = table_->free_;
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    // Slot 0 exists from the table's construction, so the first object gets index 1.
    slots.emplace_back();
  }
  slots[slot_].object = this;
}

Object::~Object() {
  auto& s = table_->slots_[slot_];
  s.object = nullptr;
  ++s.generation;  // every Ref to this object now reads as null
  table_->free_.push_back(slot_);
}

}  // namespace engine
