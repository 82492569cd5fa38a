#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  /// Creates an active object in the active scene (or under `parent`, keeping its local pose at zero).
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  ~GameObject() override;

  std::string name;
  /// Physics layer 0..31.
  int layer = 0;

  Transform* transform() const { return transform_.get(); }
  Scene* scene() const { return scene_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AddComponent(std::move(c));
    return raw;
  }
  /// Attaches `c`; runs its creation step at once if this object is active (see Engine).
  Component* AddComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  Component* GetComponentByTypeName(const std::string& typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// An active object with this name anywhere in the loaded scenes, or null.
  static GameObject* Find(const std::string& name);
  /// Destroys an object or component at the end of the frame; a game object takes its subtree.
  static void Destroy(Object* object);
  /// Moves a root object (and its subtree) to the scene that survives scene loads.
  static void DontDestroyOnLoad(GameObject* go);

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  GameObject();
  void RefreshActiveInHierarchy();
  void RemoveComponent(Component* c);

  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;  // transform not included
  Scene* scene_ = nullptr;
  size_t sceneSlot_ = 0;  // index in the scene's object list, so leaving it takes no search
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
};

namespace detail {
// `c` as a T, or null. A final class is recognised by its type alone, much cheaper than a cast
// that searches the class hierarchy.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>) {
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_same_v<T, Transform>) {
    return transform_.get();
  } else {
    for (const auto& c : components_)
      if (!c->IsDestroyPending())
        if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (!c->IsDestroyPending())
      if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (Transform* child : transform_->children()) child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_.get(); t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

namespace detail {
template <class T>
bool RefAdapter<T>::SetFromGameObject(GameObject* go) {
  if constexpr (std::is_same_v<T, GameObject>) {
    ref_ = go;
    return go != nullptr;
  } else {
    T* c = go ? go->GetComponent<T>() : nullptr;
    ref_ = c;
    return c != nullptr;
  }
}
template <class T>
const char* RefAdapter<T>::TypeName() const {
  if constexpr (std::is_same_v<T, GameObject>) {
    return "GameObject";
  } else if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else {
    return "Component";
  }
}
}  // namespace detail

}  // namespace engine
