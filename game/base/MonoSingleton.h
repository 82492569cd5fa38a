#pragma once
// Base of every manager: one `instance()` slot per manager class in each engine. The first live component of
// a class registers at its creation step; a later one of the same class is a duplicate and its
// whole game object is destroyed at the end of the frame. A manager the subsystems reach through a
// face of the level signals names that face as its base, and registration fills the face's slot too:
//
//   class LevelManager : public MonoSingleton<LevelManager, LevelSignals> { ... };
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/base/InstanceSlot.h"
#include "game/base/Logger.h"

namespace game {

template <class T, class Face = engine::MonoBehaviour>
class MonoSingleton : public Face {
 public:
  /// The registered component of class T; reads as null once its game object has been destroyed.
  static engine::Ref<T>& instance() { return InstanceOf<T>(); }

 protected:
  MonoSingleton() = default;

  /// Registration. Subclasses with a creation step of their own call this first.
  void Awake() override {
    T* self = static_cast<T*>(this);
    engine::Ref<T>& slot = instance();
    if (slot != nullptr && !(slot == self)) {
      Logger::Log("Duplicate singleton found for " + slot->gameObject()->name +
                      ". Destroying this: " + this->gameObject()->name,
                  Logger::LogLevel::Warning);
      // Deferred to the end of the frame: the subclass's creation step still runs.
      engine::GameObject::Destroy(this->gameObject());
      return;
    }
    slot = self;
    if constexpr (!std::is_same_v<Face, engine::MonoBehaviour>) Face::instance() = self;
  }

  /// True when another live component of class T holds the slot (this one lost the registration).
  bool IsStray() const { return !(instance() == static_cast<const T*>(this)); }
};

}  // namespace game
