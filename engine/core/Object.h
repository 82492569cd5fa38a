#pragma once
// Every engine object (game objects and components) has a slot in one table; `Ref<T>` holds the
// slot index and its generation, so a reference to a destroyed object reads as null and can never
// dangle.
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slotIndex() const { return slot_; }
  uint32_t slotGeneration() const;
  /// Stable id for this object's lifetime (index and generation packed).
  uint64_t GetInstanceID() const { return (uint64_t(slotGeneration()) << 32) | slot_; }

  /// True once Destroy has been asked for; the object lives until the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

 protected:
  friend class Engine;
  bool destroyPending_ = false;

 private:
  uint32_t slot_;
};

/// The table that resolves references. Slot 0 is never used, so a zeroed Ref is null.
class ObjectTable {
 public:
  static Object* Resolve(uint32_t index, uint32_t generation) {
    auto& slots = Slots();
    if (index == 0 || index >= slots.size()) return nullptr;
    const Slot& s = slots[index];
    return s.generation == generation ? s.object : nullptr;
  }
  static uint32_t Generation(uint32_t index) { return Slots()[index].generation; }
  static size_t LiveCount();

 private:
  friend class Object;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots();
  static std::vector<uint32_t>& FreeList();
};

inline uint32_t Object::slotGeneration() const { return ObjectTable::Generation(slot_); }

/// Weak, checked reference to an engine object. Compares equal to nullptr once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Set(object); }

  T* Get() const {
    if (index_ == 0) return nullptr;
    return ObjectTable::Resolve(index_, generation_) ? ptr_ : nullptr;
  }
  T* operator->() const {
    T* p = Get();
    assert(p && "Dereferencing a Ref to an object that is gone");
    return p;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator!=(std::nullptr_t) const { return Get() != nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { *this = Ref(); }

 private:
  void Set(T* object) {
    ptr_ = object;
    if (object) {
      const Object* base = object;
      index_ = base->slotIndex();
      generation_ = base->slotGeneration();
    } else {
      index_ = generation_ = 0;
    }
  }
  T* ptr_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
