#pragma once
// Shared set-up for the game's tests: a fresh engine with the SDK system (fixtures add more); the engine brings
// its own in-memory settings store and SDK layers; the fixture makes its debug log quiet and seeds its random state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/StandardEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SdkSystem.h"
#include "engine/services/SocialSdk.h"
#include "game/app/GameComponents.h"

namespace game::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }

  /// The standard systems the fixture's engine runs.
  virtual unsigned EngineSystems() const { return engine::StandardEngine::kSdk; }

  void StartEngine() { StartEngine(EngineSystems()); }
  void StartEngine(unsigned systems) {
    host_ = std::make_unique<engine::StandardEngine>(systems);
    engine_ = &host_->engine();
    engine::Debug::SetEchoToStdout(false);
    engine::Random::InitState(20240601u);
    engine::RegisterEngineComponents();
    RegisterGameComponents();
  }
  /// The scenes go, then the systems they use.
  void StopEngine() {
    engine_ = nullptr;
    host_.reset();
  }

  /// Quits and starts the app again: a new engine and fresh SDK layers; the settings store's values stay, as
  /// they would in its file.
  void Relaunch() {
    std::vector<engine::BuildScene> build = scenes().buildList();
    std::string contentDir = scenes().contentDir();
    std::vector<engine::Prefs::Entry> stored = engine::Prefs::All();
    StopEngine();
    StartEngine();
    for (const engine::Prefs::Entry& e : stored) {
      if (e.isFloat)
        engine::Prefs::SetFloat(e.key, e.floatValue);
      else
        engine::Prefs::SetInt(e.key, e.intValue);
    }
    scenes().SetBuildList(std::move(build), std::move(contentDir));
  }

  void TearDown() override { StopEngine(); }

  /// A build of `sceneCount` scenes from tests/data/game: index 0 the entry scene, the rest stages.
  void UseBuild(int sceneCount) {
    std::vector<engine::BuildScene> list{{"EntryScene", "game/EntryScene.json"}};
    for (int i = 1; i < sceneCount; ++i) list.push_back({"Stage" + std::to_string(i), "game/Stage.json"});
    scenes().SetBuildList(std::move(list), PATHFALL_TEST_DATA_DIR);
  }

  void Frames(int n, float dt = kFrame) { engine_->RunFrames(n, dt); }
  engine::SceneManager& scenes() { return engine_->sceneManager(); }
  int activeIndex() { return scenes().GetActiveScene().buildIndex(); }

  /// Debug-log lines that contain `text`.
  static int LogCount(const std::string& text) {
    int n = 0;
    for (const std::string& line : engine::Debug::History())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  std::unique_ptr<engine::StandardEngine> host_;
  engine::Engine* engine_ = nullptr;  // host_'s engine
};

}  // namespace game::testing
