#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

/// One entry of content/build.json.
struct BuildScene {
  std::string name;
  std::string path;  ///< relative to the content folder
};

/// How a scene file becomes objects. The scene loader fills it in when the engine's components are
/// registered (RegisterEngineComponents, for the current engine), so that the objects need not know
/// the file format.
struct SceneReader {
  /// Builds the objects of `<contentDir>/<path>` into `scene`; false with `error` set on bad content.
  bool (*load)(const std::string& contentDir, const std::string& path, Scene& scene, std::string& error) = nullptr;
  /// Forgets the loaded prefab assets (called when every scene, the asset scene too, is destroyed).
  void (*forgetAssets)() = nullptr;
};

/// The build's scene list, the active scene, the persistent scene and scene loads.
class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  /// The reader every scene load of this engine goes through.
  void SetReader(SceneReader reader) { reader_ = reader; }

  /// Reads `<contentDir>/build.json`. False with `error` set on a bad file.
  bool LoadBuildList(const std::string& contentDir, std::string& error);
  void SetBuildList(std::vector<BuildScene> scenes, std::string contentDir);
  const std::vector<BuildScene>& buildList() const { return buildList_; }
  const std::string& contentDir() const { return contentDir_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }

  /// Adds a scene file that is not in the build (a stage being made, a test scene) as the one
  /// scene past the build's last: its build index is sceneCountInBuildSettings(), so loads of that
  /// index (a restart) read the file again. `file` is absolute or relative to the working folder;
  /// its prefabs come from the content folder, so set the build list first. Replaces an earlier one.
  void SetLooseScene(const std::string& file);
  /// The loose scene's build index, or −1 when there is none.
  int looseSceneIndex() const { return loose_.path.empty() ? -1 : sceneCountInBuildSettings(); }

  /// Asks for a load at the start of the next frame. An index outside the build (and not the
  /// loose scene's) is refused with a message on the debug log.
  void LoadScene(int buildIndex);
  /// Loads at once (start-up and tests). False if the file was refused (message on the debug log).
  bool LoadSceneNow(int buildIndex);
  /// Runs a pending load; called by the engine at the start of a frame.
  void ProcessPendingLoad();
  bool hasPendingLoad() const { return pendingLoad_ >= 0; }

  Scene& GetActiveScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  /// Holds prefab assets: inactive, never updated, never dumped.
  Scene& assetScene() { return *assets_; }
  /// Where new objects go: the active scene.
  Scene& sceneForNewObjects() { return *active_; }

  /// Set when a scene file was refused; a headless run exits with status 1.
  bool contentErrorOccurred() const { return contentError_; }
  const std::string& lastError() const { return lastError_; }

  /// Called after each successful load with the new build index.
  std::function<void(int)> onSceneLoaded;
  /// Successful loads so far: a system that prepares each new scene (the renderer's warm-up)
  /// notices a load by this changing.
  uint64_t loadCount() const { return loadCount_; }

  /// Destroys every object of the active scene (the persistent scene stays).
  void UnloadActiveScene();
  /// Destroys everything, the persistent scene included.
  void UnloadAll();

 private:
  /// The build entry or the loose scene of `buildIndex`, or null.
  const BuildScene* Entry(int buildIndex) const;

  SceneReader reader_;
  std::vector<BuildScene> buildList_;
  BuildScene loose_;  // path relative to the content folder; empty: none
  std::string contentDir_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> assets_;
  int pendingLoad_ = -1;
  uint64_t loadCount_ = 0;
  bool contentError_ = false;
  std::string lastError_;
};

}  // namespace engine
