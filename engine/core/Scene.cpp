/*
 * Keeps a scene's objects in a list where each object remembers its own slot, so releasing one
 * needs no search. A release leaves a null slot; Compact closes the gaps in order and refreshes
 * the stored slots before the list is read. Moving a subtree releases each object from its old
 * scene and adds it here.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
  Compact();
  for (const auto& go : objects_)
    if (!go->transform()->parent()) out.push_back(go.get());
}

void Scene::Add(std::unique_ptr<GameObject> go) {
  go->scene_ = this;
  go->sceneSlot_ = objects_.size();
  objects_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  if (go->scene_ != this || go->sceneSlot_ >= objects_.size() || objects_[go->sceneSlot_].get() != go) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(objects_[go->sceneSlot_]);
  ++released_;
  // Waits for more than 32 empty slots that also make up over half the list: 33 of 65 compacts, 33
  // of 66 does not.
  if (released_ > 32 && released_ * 2 > objects_.size()) Compact();
  return owned;
}

void Scene::Compact() const {
  if (released_ == 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]) continue;
    objects_[i]->sceneSlot_ = kept;
    if (kept != i) objects_[kept] = std::move(objects_[i]);
    ++kept;
  }
  objects_.resize(kept);
  released_ = 0;
}

void Scene::AdoptSubtree(GameObject* root) {
  if (root->scene_ != this && root->scene_) {
    if (auto owned = root->scene_->Release(root)) Add(std::move(owned));
  }
  for (Transform* child : root->transform()->children()) AdoptSubtree(child->gameObject());
}

}  // namespace engine
