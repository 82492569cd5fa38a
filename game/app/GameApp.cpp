#include "game/app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/EngineComponents.h"
#include "engine/StandardEngine.h"
#include "engine/TapTarget.h"
#include "engine/audio/Audio.h"
#include "engine/core/Commands.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/GizmoSettings.h"
#include "engine/render/Gizmos.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/StateDump.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SdkSystem.h"
#include "engine/services/SocialSdk.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/app/GameComponents.h"
#include "game/base/GamePause.h"
#include "game/base/Sounds.h"
#include "game/devtools/PhysicsOverlay.h"
#include "game/editor/StageOverlay.h"
#include "game/editor/WinRate.h"
#include "game/flow/GameManager.h"

namespace game {

using namespace engine;

GameApp::GameApp(GameOptions options) : options_(std::move(options)) {}

uint32_t GameApp::ClockSeed(int64_t ticks) {
  // splitmix64's finaliser: launches a few ticks apart get unrelated seeds, not neighbouring ones.
  uint64_t z = static_cast<uint64_t>(ticks) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

RenderSystem& GameApp::renderSystem() { return engine_->render(); }
Engine& GameApp::engine() { return engine_->engine(); }

GameApp::~GameApp() {
  if (!engine_) return;
  {
    Engine::Current self(engine_->engine());
    Audio::CloseDevice();
    Prefs::Close();
  }
  engine_.reset();
}

void GameApp::AdoptScriptScreen() {
  int w = 0, h = 0;
  if (options_.scriptFile.empty() || !InputScript::ReadScreen(options_.scriptFile, w, h)) return;
  if (w == options_.screenWidth && h == options_.screenHeight) return;
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  if (!options_.headless) {
    Debug::LogWarning(options_.scriptFile + " was made on a " + size +
                      " screen; in a window of another size its touches land elsewhere");
    return;
  }
  Debug::Log(options_.scriptFile + " was made on a " + size + " screen: the run plays at that size");
  options_.screenWidth = w;
  options_.screenHeight = h;
}

bool GameApp::Start(std::string& error) {
  AdoptScriptScreen();
  // Everything below is the engine's: its log, store, sounds, SDKs, screen and components.
  if (!engine_) engine_ = std::make_unique<StandardEngine>();
  Debug::SetEchoToStdout(options_.echoLog);
  // Run opens the picture first; a tool stepping the game itself gets it here.
  if (options_.drawEveryFrame && !platform_ && !OpenPlatform(error)) return false;
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  const std::string logFile = options_.logFile.empty() ? options_.dataDir + "/debug.log" : options_.logFile;
  if (std::string why; !Debug::SetLogFile(logFile, &why))
    Debug::LogError("Cannot write the log file " + logFile + " (" + why + "); the log goes to standard output only");
  Prefs::Open(options_.dataDir);
  // Sound: made here, heard only through a window's audio device; headless runs count the plays.
  RegisterGameSounds();
  ApplyStoredMute();
  if (platform_ && !options_.headless) Audio::OpenDevice();
  engine_->ui().SetPressHook([] { Audio::Play(sounds::kButton); });
  SocialSdk::Configure(options_.dataDir);
  AnalyticsSdk::Configure(options_.dataDir);
  // Without --seed a launch draws its own seed, so the random stages after the last one differ
  // from launch to launch; a replay or verify passes the seed it plays with.
  seed_ = options_.hasSeed ? options_.seed : ClockSeed(std::chrono::system_clock::now().time_since_epoch().count());
  Random::InitState(seed_);
  if (!options_.hasSeed) Debug::Log("Random seed " + std::to_string(seed_) + " (from the clock)");

  // A window sets the screen to its drawable; otherwise the run's fixed screen size holds.
  if (!platform_) Screen::SetSize(options_.screenWidth, options_.screenHeight);
  Screen::SetSafeInsets(options_.safeInsets[0], options_.safeInsets[1], options_.safeInsets[2], options_.safeInsets[3]);
  GizmoSettings::forced() = options_.gizmos || options_.edit;  // the editor always shows the overlay
  // What the physics sees: the editor's overlay of its document while editing, the live scene's
  // in any other run.
  if (options_.edit) GizmoDrawer::Register(&EngineContext::Current().Get<StageOverlay>());

  RegisterEngineComponents();
  RegisterGameComponents();
  RegisterGameCommands();
  if (!options_.edit) GizmoDrawer::Register(&EngineContext::Current().Get<PhysicsOverlay>());
  if (registerToolCommands_) registerToolCommands_();
  if (!Physics::LoadLayerSettings(options_.contentDir + "/physics.json", error)) return false;

  if (platform_ && !renderSystem().UseGL(error)) {
    // A screenshot needs the picture; a window can still be played on without one.
    if (!options_.screenshotFile.empty()) return false;
    Debug::LogError("Drawing nothing: " + error);
    error.clear();
  }
  // A saved picture shows the game as a phone's GPU draws it: every pixel of the scene, however
  // slowly this machine's rasteriser does it.
  if (options_.headless && !options_.screenshotFile.empty()) renderSystem().SetSceneScale(1.0f);
  // Without a picture nobody sees the frame: headless runs skip collecting draw lists and UI.
  renderSystem().collectWhenNull = platform_ != nullptr;

  SceneManager& sm = engine().sceneManager();
  if (!sm.LoadBuildList(options_.contentDir, error)) return false;
  if (sm.sceneCountInBuildSettings() < 3) {
    error = options_.contentDir + "/build.json: /scenes: the build lists " +
            std::to_string(sm.sceneCountInBuildSettings()) +
            " scenes; it needs at least three (the entry scene, the first stage and one more stage, "
            "so that a random stage can be chosen)";
    return false;
  }
  if (!options_.scriptFile.empty() && !InputScript::Load(options_.scriptFile, script_, error)) return false;
  if (observer_) engine_->SetObserver(observer_);  // last, after every other system
  if (options_.edit) return StartEditor(error);
  // --scene opens a file straight away: no entry scene, so no reporting singleton either.
  int first = 0;
  std::string shared;
  if (!options_.openCode.empty() && !OpenSharedStage(shared, error)) {
#ifdef __EMSCRIPTEN__
    // A page's link with a damaged code still opens the game: the refusal goes to the console,
    // and to the page, which tells the player.
    Debug::LogError(error);
    EM_ASM(
        {
          if (Module.onSharedStageRefused) Module.onSharedStageRefused(UTF8ToString($0));
        },
        error.c_str());
    error.clear();
#else
    return false;
#endif
  }
  if (!shared.empty()) {
    sm.SetLooseScene(shared);
    SetLooseSceneIsPlayersOwn(true);
    first = sm.looseSceneIndex();
  } else if (!options_.sceneFile.empty()) {
    // Named as given: the loader would name it from the content folder ("../../...").
    std::error_code ec;
    if (!std::filesystem::is_regular_file(options_.sceneFile, ec)) {
      error = "--scene " + options_.sceneFile + ": no such file";
      return false;
    }
    sm.SetLooseScene(options_.sceneFile);
    SetLooseSceneIsPlayersOwn(false);
    first = sm.looseSceneIndex();
  }
  if (!sm.LoadSceneNow(first)) {
    error.clear();  // the scene manager has logged it
    return false;
  }
  return true;
}

int GameApp::plannedFrames() const {
  if (options_.frames >= 0) return std::min(options_.frames, kMaxFrames);
  if (!script_.events.empty()) {
    // Two seconds past the last event, worked out wide: a tiny frame time must not overflow.
    const double planned = static_cast<double>(script_.lastFrame()) + std::ceil(2.0 / options_.frameTime);
    return static_cast<int>(std::min(planned, static_cast<double>(kMaxFrames)));
  }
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
    case ScriptEvent::Kind::Tap: {
      // A finger down at the centre of the object's rectangle, lifted at the next frame: the same
      // path a real tap takes (fingers -> event system -> buttons and touch surfaces).
      Vector2 px;
      if (!FindTapPoint(ev.name, px, error)) {
        error = "script event at frame " + std::to_string(ev.frame) + " (tap " + ev.name + "): " + error;
        return false;
      }
      const int finger = Input::kScriptTapFingerId + (tapCount_++ % 64);
      Input::InjectFingerDown(finger, px);
      tapUps_.push_back({frame_ + 2, finger});
      return true;
    }
    case ScriptEvent::Kind::Select:
      if (!SelectDropdownOption(ev.name, ev.index, error)) {
        error = "script event at frame " + std::to_string(ev.frame) + " (select " + ev.name + "): " + error;
        return false;
      }
      return true;
    case ScriptEvent::Kind::Touch: {
      const Vector2 px(ev.x, ev.y);
      if (ev.touch == ScriptEvent::TouchPhase::Down) {
        Input::InjectFingerDown(Input::kScriptFingerId, px);
      } else if (ev.touch == ScriptEvent::TouchPhase::Move) {
        Input::InjectFingerMove(Input::kScriptFingerId, px);
      } else {
        Input::InjectFingerUp(Input::kScriptFingerId, px);
      }
      return true;
    }
  }
  return true;
}

bool GameApp::ApplyScriptEvents(std::string& error) {
  const int upcoming = frame_ + 1;
  ReleaseTaps(upcoming);
  while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].frame <= upcoming) {
    if (observer_) observer_->OnScriptEvent(script_.events[nextEvent_], upcoming);
    if (!ApplyEvent(script_.events[nextEvent_], error)) return false;
    ++nextEvent_;
  }
  return true;
}

bool GameApp::Step(std::string& error) {
  if (!ApplyScriptEvents(error)) return false;
  // Headless, only the saved frame is drawn: nobody sees the others.
  if (options_.headless && !options_.screenshotFile.empty())
    engine_->render().skipDrawing = frame_ + 1 != options_.screenshotFrame;
  const size_t f = static_cast<size_t>(frame_);
  float dt = windowFrameTime_ > 0.0f ? windowFrameTime_ : options_.frameTime;
  if (f < options_.frameTimes.size()) dt = options_.frameTimes[f];
  // Paused, the frame still runs (input, the interface, drawing) but no game time passes in it.
  if (GamePause::paused(engine().context())) dt = 0.0f;
  engine().Frame(dt);
  if (options_.drawEveryFrame) renderSystem().Finish();  // as a window's swap would wait for it
  ++frame_;
  if (observer_) observer_->OnFrameDone(frame_, dt);
  if (engine().sceneManager().contentErrorOccurred()) {
    error.clear();  // the scene manager has logged it
    return false;
  }
  if (options_.dumpAt == frame_) WriteDump();
  return EditorBetweenFrames(error);
}

void GameApp::WriteDump() {
  if (options_.dumpFile.empty() || dumped_) return;
  dumped_ = true;
  if (std::string why; !WriteStateDump(options_.dumpFile, why)) {
    Debug::LogError("Could not write the state dump to " + why);
    dumpFailed_ = true;
  }
}

}  // namespace game
