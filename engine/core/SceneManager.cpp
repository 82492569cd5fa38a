/*
 * Keeps the list of loadable scenes and swaps the active one. A build list, plus at most one loose
 * scene, maps a build index to a name and path. LoadScene only records an index;
 * ProcessPendingLoad later hands it to LoadSceneNow, which empties the old scene and has the
 * reader fill a new one. The build list must be set before the loose scene, whose path is worked
 * out from the content folder.
 */
#include "engine/core/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/ContentPath.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      assets_(std::make_unique<Scene>("Assets", -1)) {}

SceneManager::~SceneManager() = default;

bool SceneManager::LoadBuildList(const std::string& contentDir, std::string& error) {
  const std::string file = contentDir + "/build.json";
  std::string text, why;
  if (!ContentPath::ReadInside(contentDir, "build.json", ContentPath::kMaxJsonBytes, text, why)) {
    error = file + ": /: " + why;
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // syntax, and numbers out of range such as 1e400
    error = file + ": /: not valid JSON: " + e.what();
    return false;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = file + ": /scenes: expected a list of scenes";
    return false;
  }
  std::vector<BuildScene> scenes;
  for (size_t i = 0; i < doc["scenes"].size(); ++i) {
    const auto& s = doc["scenes"][i];
    if (!s.is_object() || !s.contains("path") || !s["path"].is_string()) {
      error = file + ": /scenes/" + std::to_string(i) + ": a scene needs a \"path\" string";
      return false;
    }
    std::string path = s["path"].get<std::string>();
    // The resolved path serves only as a check; the entry keeps the relative one, which the reader
    // is given along with the content folder.
    if (std::string full, why; !ContentPath::Resolve(contentDir, path, full, why)) {
      error = file + ": /scenes/" + std::to_string(i) + "/path: " + why;
      return false;
    }
    std::string name = path;
    if (auto n = s.find("name"); n != s.end()) {
      if (!n->is_string()) {
        error = file + ": /scenes/" + std::to_string(i) + "/name: wrong value type: expected a string";
        return false;
      }
      name = n->get<std::string>();
    }
    scenes.push_back({name, path});
  }
  // Reached only once every entry has passed, so a bad file leaves the earlier list and folder as
  // they were.
  SetBuildList(std::move(scenes), contentDir);
  return true;
}

void SceneManager::SetBuildList(std::vector<BuildScene> scenes, std::string contentDir) {
  buildList_ = std::move(scenes);
  contentDir_ = std::move(contentDir);
}

void SceneManager::SetLooseScene(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The loader reads "<content>/<path>": express the file from the content folder.
  fs::path relative = fs::proximate(fs::absolute(file, ec), fs::absolute(contentDir_, ec), ec);
  // With content in /game/content, /game/test/a.json becomes ../test/a.json and the scene's name
  // is a. If no such path can be formed, the absolute one is used.
  if (ec || relative.empty()) relative = fs::absolute(file, ec);
  loose_ = {fs::path(file).stem().string(), relative.generic_string()};
}

const BuildScene* SceneManager::Entry(int buildIndex) const {
  if (buildIndex >= 0 && buildIndex < sceneCountInBuildSettings()) return &buildList_[static_cast<size_t>(buildIndex)];
  // With three build scenes the loose one answers to index 3. The lower bound matters: with no
  // loose scene looseSceneIndex() is -1, which would otherwise match a request for -1.
  if (buildIndex >= 0 && buildIndex == looseSceneIndex()) return &loose_;
  return nullptr;
}

void SceneManager::LoadScene(int buildIndex) {
  if (!Entry(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build holds " +
                    std::to_string(sceneCountInBuildSettings()) + " scenes");
    return;
  }
  // A second request before the next frame replaces the first.
  pendingLoad_ = buildIndex;
}

void SceneManager::ProcessPendingLoad() {
  if (pendingLoad_ < 0) return;
  int index = pendingLoad_;
  // Cleared before the load, so a LoadScene call made from onSceneLoaded stays queued for the next
  // pass.
  pendingLoad_ = -1;
  LoadSceneNow(index);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  const BuildScene* found = Entry(buildIndex);
  if (!found) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return false;
  }
  UnloadActiveScene();
  const BuildScene entry = *found;
  active_ = std::make_unique<Scene>(entry.name, buildIndex);
  std::string error;
  bool read = false;
  if (reader_.load)
    read = reader_.load(contentDir_, entry.path, *active_, error);
  else
    error = entry.path + ": no scene reader is set up (RegisterEngineComponents)";
  // The old scene is already emptied and replaced here: the new one stays active with whatever the
  // reader built, and neither loadCount_ nor onSceneLoaded reports it.
  if (!read) {
    contentError_ = true;
    lastError_ = error;
    Debug::LogError("Scene not loaded: " + error);
    return false;
  }
  size_t components = 0;
  for (const auto& go : active_->objects()) components += go->components().size();
  Engine::Get().ReserveComponents(components);
  ++loadCount_;
  if (onSceneLoaded) onSceneLoaded(buildIndex);
  return true;
}

void SceneManager::UnloadActiveScene() {
  Engine& engine = Engine::Get();
  // Gathered into a separate list, so the loop does not walk the scene's own while objects are
  // being destroyed.
  std::vector<GameObject*> roots;
  active_->GetRootGameObjects(roots);
  for (GameObject* r : roots) engine.DestroyImmediate(r);
}

void SceneManager::UnloadAll() {
  Engine& engine = Engine::Get();
  for (Scene* s : {active_.get(), persistent_.get(), assets_.get()}) {
    std::vector<GameObject*> roots;
    s->GetRootGameObjects(roots);
    for (GameObject* r : roots) engine.DestroyImmediate(r);
  }
  // Comes last, after the asset scene's roots have been destroyed.
  if (reader_.forgetAssets) reader_.forgetAssets();
}

}  // namespace engine
