#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A loaded scene: it owns every game object in it (roots and children alike).
class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  void GetRootGameObjects(std::vector<GameObject*>& out) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const {
    Compact();
    return objects_;
  }

  /// Takes ownership of a new object.
  void Add(std::unique_ptr<GameObject> go);
  /// Moves `root` and all of its descendants into this scene.
  void AdoptSubtree(GameObject* root);
  /// Removes and returns ownership of one object (its children are not touched).
  std::unique_ptr<GameObject> Release(GameObject* go);

 private:
  std::string name_;
  int buildIndex_;
  // Released objects leave an empty slot, closed up in one pass when the list is next read (or
  // when half of it is empty): unloading n objects stays linear.
  void Compact() const;
  mutable std::vector<std::unique_ptr<GameObject>> objects_;
  mutable size_t released_ = 0;  // empty slots in objects_
};

}  // namespace engine
