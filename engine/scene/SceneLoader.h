#pragma once
// Scene and prefab files (JSON). A scene file is {"objects": [OBJECT, ...]}; an OBJECT is
//   {"name": "Camera", "active": true, "layer": 0,
//    "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [x, y, z],
//    "components": [{"type": "Camera", "enabled": true, FIELD: VALUE, ...}, ...],
//    (a component with a field named "type" names its own type with "component" instead:
//     {"component": "ObstacleController", "type": 2, "timer": 1.5})
//    "children": [OBJECT, ...]}
// or a prefab instance {"prefab": "prefabs/Bicycle.json", "name": ..., "position": ..., ...,
//    "overrides": [{"path": "Body/Wheel", "type": "WheelCollider", FIELD: VALUE, ...}],
//    "children": [OBJECT, ...]}.
// A prefab file is one OBJECT. Field values: booleans, numbers, strings, [x, y] / [x, y, z]
// vectors, rotations as Euler degrees [x, y, z] or a quaternion [x, y, z, w], colours as
// [r, g, b(, a)] or "#RRGGBB(AA)", lists as arrays, and references as a path of object names:
// from the scene's roots in a scene file ("Canvas/GamePanel"), from the prefab's root in a prefab
// file ("" is the root itself), "./..." from the prefab instance an override belongs to, null for
// none, or {"prefab": "prefabs/Node.json"} for a prefab asset.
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
