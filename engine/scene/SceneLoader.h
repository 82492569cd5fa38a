#pragma once
// Scene and prefab files (JSON): a scene file is {"objects": [OBJECT, ...]}, a prefab file one
// OBJECT; objects with components and children, prefab instances with overrides, references as
// paths of object names. The format is described for designers in content/README.md ("The scene
// format"); keep that description in step with this loader.
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;

class SceneLoader {
 public:
  /// Builds the objects of `file` (relative to the content folder) into `scene` and runs their
  /// creation steps. On a bad file nothing is created and `error` names the file, the JSON path
  /// and the fault. `file` itself is taken as given (the scene manager checks the build list's
  /// paths); every prefab it names must stay inside the content folder.
  static bool LoadScene(const std::string& contentDir, const std::string& file, Scene& scene, std::string& error);
  /// Same, from JSON text (tests); `fileName` is used in messages.
  static bool LoadSceneFromText(const std::string& contentDir, const std::string& fileName, const std::string& text,
                                Scene& scene, std::string& error);
  /// A prefab asset: loaded once, kept inactive outside every scene, and cloned with Instantiate.
  static GameObject* LoadPrefabAsset(const std::string& contentDir, const std::string& file, std::string& error);
  /// Forgets the prefab assets (engine teardown).
  static void ClearPrefabAssets();
};

}  // namespace engine
