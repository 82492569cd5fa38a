#pragma once
#include "engine/core/GameObject.h"

namespace engine {

/// Clones `original` and its subtree into the active scene (or under `parent`), copying every
/// declared field. References that point inside the cloned subtree point at the clones.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
/// Clone placed at a world pose.
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

/// Clone of the object holding `component`; returns the clone's matching component.
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
  GameObject* clone = Instantiate(component->gameObject(), parent);
  const auto& src = component->gameObject()->components();
  for (size_t i = 0; i < src.size(); ++i)
    if (src[i].get() == component) return static_cast<T*>(clone->components()[i].get());
  return nullptr;
}

}  // namespace engine
