#pragma once
// The registered component of a class, kept by the engine current on the thread: each engine has
// its own managers, so two engines never see each other's.
#include "engine/core/EngineContext.h"
#include "engine/core/Object.h"

namespace game {

template <class T>
struct InstanceSlot {
  engine::Ref<T> ref;
};

/// The slot of class T in the current engine.
template <class T>
engine::Ref<T>& InstanceOf() {
  return engine::EngineContext::Current().Get<InstanceSlot<T>>().ref;
}

}  // namespace game
