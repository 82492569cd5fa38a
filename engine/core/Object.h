#pragma once
// Every engine object (game objects and components) has a slot in its engine's table; `Ref<T>`
// holds the slot index and its generation, so a reference to a destroyed object reads as null and
// can never dangle. A reference resolves only while the engine it was made in is current on the
// thread: in another engine, whose table may hold an object in the same slot, it reads as null.
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ObjectTable;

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
  /// The table of the engine it was made in.
  const ObjectTable* table() const { return table_; }

  /// True once Destroy has been asked for; the object lives until the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

 protected:
  friend class Engine;
  bool destroyPending_ = false;

 private:
  ObjectTable* table_;  // the table of the engine it was made in
  uint32_t slot_;
};

/// The table that resolves references, one per engine. Slot 0 is never used, so a zeroed Ref is
/// null.
class ObjectTable {
 public:
  ObjectTable() : slots_(1) {}
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  /// The table of the engine current on this thread (null when none is).
  static ObjectTable* Current() { return current_; }

  Object* Resolve(uint32_t index, uint32_t generation) const {
    if (index == 0 || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.object : nullptr;
  }
  uint32_t Generation(uint32_t index) const { return slots_[index].generation; }
  size_t LiveCount() const;

 private:
  friend class Object;
  friend class ContextScope;
  friend class EngineContext;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  static constinit thread_local ObjectTable* current_;  // constinit: see EngineContext::current_
};

inline uint32_t Object::slotGeneration() const { return table_->Generation(slot_); }

/// Weak, checked reference to an engine object. Compares equal to nullptr once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Set(object); }

  T* Get() const {
    if (index_ == 0 || table_ != ObjectTable::Current()) return nullptr;
    return table_->Resolve(index_, generation_) ? ptr_ : nullptr;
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
      table_ = base->table();
      index_ = base->slotIndex();
      generation_ = base->slotGeneration();
    } else {
      table_ = nullptr;
      index_ = generation_ = 0;
    }
  }
  T* ptr_ = nullptr;
  const ObjectTable* table_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
