/*
 * Brings the game up, drives it frame by frame and turns the outcome into an exit code. Run calls
 * Start once, then Step until the planned frame count is reached or a quit is requested; Step
 * applies the script events that are due and then runs one engine frame. Failures travel up as
 * false with an error string, and an empty string tells Run to log nothing more. The count of
 * finished frames, frame_, ties the script, the state dump and the length of the run together.
 */
#include "game/core/GameApp.h"

#include <filesystem>

#include "engine/core/Commands.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SdkSystem.h"
#include "engine/services/SocialSdk.h"
#include "game/core/GameComponents.h"

namespace game {

using namespace engine;

struct GameApp::Systems {
  SdkSystem sdk;
};

GameApp::GameApp(GameOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
  engine_.reset();  // scenes go before the systems they use
  systems_.reset();
  Prefs::Close();
}

bool GameApp::Start(std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  Debug::SetLogFile(options_.logFile.empty() ? options_.dataDir + "/debug.log" : options_.logFile);
  Prefs::Open(options_.dataDir);
  SocialSdk::Configure(options_.dataDir);
  AnalyticsSdk::Configure(options_.dataDir);
  // Seeded before the first scene loads, so any random draws made during loading follow the seed
  // too.
  if (options_.hasSeed) Random::InitState(options_.seed);

  RegisterEngineComponents();
  RegisterGameComponents();
  RegisterGameCommands();

  engine_ = std::make_unique<Engine>();
  systems_ = std::make_unique<Systems>();
  engine_->AddSystem(&systems_->sdk);

  SceneManager& sm = engine_->sceneManager();
  if (!sm.LoadBuildList(options_.contentDir, error)) return false;
  if (sm.sceneCountInBuildSettings() < 3) {
    error = options_.contentDir + "/build.json: /scenes: the build lists " +
            std::to_string(sm.sceneCountInBuildSettings()) +
            " scenes; it needs at least three (the entry scene, the first stage and one more stage, "
            "so that a random stage can be chosen)";
    return false;
  }
  if (!options_.scriptFile.empty() && !InputScript::Load(options_.scriptFile, script_, error)) return false;
  if (!sm.LoadSceneNow(0)) {
    error.clear();  // the scene manager has logged it
    return false;
  }
  return true;
}

int GameApp::plannedFrames() const {
  // An explicit count wins, even zero, which runs no frame at all.
  if (options_.frames >= 0) return options_.frames;
  // Leaves two seconds of frames after the last scripted event, rounded up: a frame time of 0.03
  // gives 66.7, so 67 extra frames.
  if (!script_.events.empty()) return script_.lastFrame() + static_cast<int>(std::ceil(2.0f / options_.frameTime));
  return 600;
}

bool GameApp::ApplyEvent(const ScriptEvent& ev, std::string& error) {
  switch (ev.kind) {
    case ScriptEvent::Kind::Call:
      if (!Commands::Call(ev.name, ev.args, error)) {
        error = "script event at frame " + std::to_string(ev.frame) + " (call " + ev.name + "): " + error;
        return false;
      }
      return true;
    case ScriptEvent::Kind::Touch:
    case ScriptEvent::Kind::Tap:
      // Fingers and taps are fed to the input system once the platform layer provides it.
      return true;
  }
  return true;
}

bool GameApp::ApplyScriptEvents(std::string& error) {
  const int upcoming = frame_ + 1;
  // Events must be in ascending frame order, because the loop stops at the first later one. Before
  // the first frame upcoming is 1, so events for frames 0 and 1 are both applied.
  while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].frame <= upcoming) {
    if (!ApplyEvent(script_.events[nextEvent_], error)) return false;
    ++nextEvent_;
  }
  return true;
}

bool GameApp::Step(std::string& error) {
  if (!ApplyScriptEvents(error)) return false;
  engine_->Frame(options_.frameTime);
  ++frame_;
  if (engine_->sceneManager().contentErrorOccurred()) {
    error.clear();  // the scene manager has logged it
    return false;
  }
  // The counter has already moved on, so a dumpAt of 1 captures the state after the first frame.
  if (options_.dumpAt == frame_) WriteDump();
  return true;
}

void GameApp::WriteDump() {
  if (options_.dumpFile.empty() || dumped_) return;
  // Set before writing, so a dump is tried once: the call at the end of Run neither overwrites an
  // earlier dump nor repeats a failed one.
  dumped_ = true;
  if (!WriteStateDump(options_.dumpFile)) Debug::LogError("Could not write the state dump to " + options_.dumpFile);
}

int GameApp::Run() {
  std::string error;
  if (!Start(error)) {
    if (!error.empty()) Debug::LogError(error);
    return 1;
  }
  const int frames = plannedFrames();
  while (frame_ < frames && !Application::quitRequested) {
    if (!Step(error)) {
      if (!error.empty()) Debug::LogError(error);
      WriteDump();
      return 1;
    }
  }
  WriteDump();
  return 0;
}

}  // namespace game
