#include "engine/core/EngineContext.h"

#include <atomic>

namespace engine {

constinit thread_local EngineContext* EngineContext::current_ = nullptr;

size_t detail::NextContextSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

EngineContext::EngineContext() = default;

EngineContext::~EngineContext() { ClearSlots(); }

EngineContext::SlotBase* EngineContext::Make(size_t index, std::unique_ptr<SlotBase> slot) {
  if (index >= slots_.size()) slots_.resize(index + 1);
  slots_[index] = std::move(slot);
  order_.push_back(index);
  return slots_[index].get();
}

void EngineContext::ClearSlots() {
  // A slot's destructor may make another slot (a store closing logs a line): keep going until
  // every slot made is gone.
  while (!order_.empty()) {
    const size_t i = order_.back();
    order_.pop_back();
    std::unique_ptr<SlotBase> slot = std::move(slots_[i]);
    slot.reset();
  }
  slots_.clear();
}

}  // namespace engine
