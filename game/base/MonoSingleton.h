#pragma once
// Base of every manager: one static `instance` slot per manager class. The first live component of
// a class registers at its creation step; a later one of the same class is a duplicate and its
// whole game object is destroyed at the end of the frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/base/Logger.h"

namespace game {

template <class T>
class MonoSingleton : public engine::MonoBehaviour {
 public:
  /// The registered component of class T; reads as null once its game object has been destroyed.
  static inline engine::Ref<T> instance;

 protected:
  MonoSingleton() = default;

  /// Registration. Subclasses with a creation step of their own call this first.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (instance != nullptr && !(instance == self)) {
      Logger::Log("Duplicate singleton found for " + instance->gameObject()->name +
                      ". Destroying this: " + gameObject()->name,
                  Logger::LogLevel::Warning);
      // Deferred to the end of the frame: the subclass's creation step still runs.
      engine::GameObject::Destroy(gameObject());
      return;
    }
    instance = self;
  }

  /// True when another live component of class T holds the slot (this one lost the registration).
  bool IsStray() const { return !(instance == static_cast<const T*>(this)); }
};

}  // namespace game
