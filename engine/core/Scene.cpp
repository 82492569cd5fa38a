#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
  for (const auto& go : objects_)
    if (!go->transform()->parent()) out.push_back(go.get());
}

void Scene::Add(std::unique_ptr<GameObject> go) {
  go->scene_ = this;
  objects_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [go](const auto& p) { return p.get() == go; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  objects_.erase(it);
  return owned;
}

void Scene::AdoptSubtree(GameObject* root) {
  if (root->scene_ != this && root->scene_) {
    if (auto owned = root->scene_->Release(root)) Add(std::move(owned));
  }
  for (Transform* child : root->transform()->children()) AdoptSubtree(child->gameObject());
}

}  // namespace engine
