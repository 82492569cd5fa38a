#include "engine/core/GameObject.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {
// Objects whose activity a SetActive changed, with the new activity, waiting for their steps.
struct ActivationChanges {
  std::vector<std::pair<GameObject*, bool>> changed;
};
}  // namespace

GameObject::GameObject() : transform_(std::make_unique<Transform>()) {
  static_cast<Component*>(transform_.get())->gameObject_ = this;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject());
  GameObject* go = owned.get();
  go->name = name;
  // A child goes into its parent's scene, so creating it does not split a subtree between scenes.
  Scene& scene = parent ? *parent->gameObject()->scene() : Engine::Get().sceneManager().sceneForNewObjects();
  scene.Add(std::move(owned));
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_.get());
  }
  // The flag starts false, so this turns it on unless the parent is inactive; with no components
  // yet, no step runs.
  go->RefreshActiveInHierarchy();
  return go;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before activation, so a creation step can already reach its game object.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  Engine& engine = Engine::Get();
  if (activeInHierarchy_ && !engine.activationSuspended()) engine.ActivateComponent(raw);
  return raw;
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
  // Erasing deletes the component, as the list owns it; a pointer not found here is ignored.
  if (it != components_.end()) components_.erase(it);
}

Component* GameObject::GetComponentByTypeName(const std::string& typeName) const {
  if (typeName == Transform::kTypeName) return transform_.get();
  for (const auto& c : components_)
    if (!c->IsDestroyPending() && typeName == c->TypeName()) return c.get();
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  // The whole subtree's flags change first and the steps run after, parents first: a parent's
  // creation step finds its children already active, as it does when a scene loads. The engine's
  // one list (no allocation once grown); a step that changes activity again appends past `base`.
  std::vector<std::pair<GameObject*, bool>>& changed = EngineContext::Current().Get<ActivationChanges>().changed;
  const size_t base = changed.size();
  auto refresh = [&changed](auto& self, GameObject* go) -> void {
    Transform* p = go->transform_->parent();
    bool now = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (now != go->activeInHierarchy_) {
      go->activeInHierarchy_ = now;
      changed.emplace_back(go, now);
    }
    for (size_t i = 0; i < go->transform_->children().size(); ++i)
      self(self, go->transform_->children()[i]->gameObject());
  };
  refresh(refresh, this);
  const size_t end = changed.size();
  Engine& engine = Engine::Get();
  if (!engine.activationSuspended()) {
    for (size_t k = base; k < end; ++k) {
      auto [go, now] = changed[k];
      if (go->activeInHierarchy_ != now) continue;  // an earlier step switched it back
      // Index loop: a step may add components to this object.
      for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (now) {
          engine.ActivateComponent(c);
        } else {
          engine.DeactivateComponent(c);
        }
      }
    }
  }
  changed.resize(base);
}

namespace {
GameObject* FindIn(const Scene& scene, const std::string& name) {
  for (const auto& go : scene.objects())
    if (go->activeInHierarchy() && !go->IsDestroyPending() && go->name == name) return go.get();
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
  SceneManager& sm = Engine::Get().sceneManager();
  if (GameObject* go = FindIn(sm.GetActiveScene(), name)) return go;
  return FindIn(sm.persistentScene(), name);
}

void GameObject::Destroy(Object* object) {
  if (object) Engine::Get().RequestDestroy(object);
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
  // Starts from the root, so passing a child takes its whole hierarchy along.
  Transform* root = go->transform()->root();
  Engine::Get().sceneManager().persistentScene().AdoptSubtree(root->gameObject());
}

namespace detail {
GameObject* OwnerOf(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) return go;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}
}  // namespace detail

}  // namespace engine
