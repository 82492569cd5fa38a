#pragma once
// Sets the game up on the engine (content, settings store, SDKs, systems, components, commands)
// and runs it: in a window, or headless with a fixed frame time and an optional input script.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "game/editor/WinRate.h"

namespace engine {
class Platform;
class RenderSystem;
class StandardEngine;
}  // namespace engine

namespace game {

struct GameOptions {
  bool headless = false;
  std::string dataDir;     ///< settings store, event files, debug log
  std::string contentDir;  ///< build.json, scenes, prefabs
  int frames = -1;         ///< headless: frames to run; −1: 2 s after the script's last event, or 600
  float frameTime = 1.0f / 60.0f;
  int screenWidth = 1080, screenHeight = 1920;
  bool hasSeed = false;  ///< false: the launch seeds the random state from the clock
  uint32_t seed = 0;
  std::string scriptFile;
  std::string sceneFile;  ///< opened in place of the entry scene, outside the build (a stage being made)
  std::string dumpFile;
  int dumpAt = -1;                            ///< frame of the state dump; −1: when the run ends
  std::string logFile;                        ///< empty: <dataDir>/debug.log
  bool echoLog = true;                        ///< the debug log also goes to standard output
  int windowWidth = 540, windowHeight = 960;  ///< the window's size (portrait), screen coordinates
  int safeInsets[4] = {0, 0, 0, 0};           ///< pixels covered at the left, top, right and bottom (a notch)
  bool fullscreen = false;
  std::string screenshotFile;  ///< write frame `screenshotFrame` as a PNG, then exit
  int screenshotFrame = 1;
  bool gizmos = false;  ///< debug drawing forced on
  /// Headless: draw every frame offscreen as a window would (benchmarks of the rendered game).
  bool drawEveryFrame = false;
  /// Replays: the frame time of each frame in seconds, in order; `frameTime` after the last.
  std::vector<float> frameTimes;
  // ---- the stage editor (`pathfall edit`) ----
  bool edit = false;         ///< open the stage editor instead of the entry scene
  std::string editFile;      ///< the stage file to edit; empty: a new stage from the template
  std::string editSaveTo;    ///< where SAVE writes; empty: among my stages, under a new name
  std::string editCommands;  ///< editor commands run on the stage before the first frame, one a line
  /// A share code (or a link with #stage=CODE) whose stage is saved among my stages and opened at
  /// once in place of the entry scene: the web page's `#stage=` link.
  std::string openCode;
};

/// Watches a run from outside (the replay recorder, verify). As an engine system it is added
/// after every other system, so its OnInput sees the fingers of this frame's input step.
class RunObserver : public engine::EngineSystem {
 public:
  /// A script event is about to be applied before the frame `frame` (counted from 1).
  virtual void OnScriptEvent(const engine::ScriptEvent& /*ev*/, int /*frame*/) {}
  /// The frame `frame` has run with frame time `dt`.
  virtual void OnFrameDone(int /*frame*/, float /*dt*/) {}
};

class GameApp {
 public:
  explicit GameApp(GameOptions options);
  ~GameApp();

  /// Runs to the end; returns the process exit status (0, or 1 for bad content, a bad script, or
  /// progress the settings store could not save).
  int Run();

  // ---- pieces of Run, for tests ----
  /// Opens the stores, reads the build list and the script, loads the entry scene.
  bool Start(std::string& error);
  /// One frame: the script's events for this frame, then the engine frame.
  bool Step(std::string& error);
  int frameIndex() const { return frame_; }
  /// The random state's seed: --seed, else drawn from the clock at Start.
  uint32_t seed() const { return seed_; }
  /// A seed from a clock reading (any tick unit); neighbouring readings give unrelated seeds.
  static uint32_t ClockSeed(int64_t ticks);
  /// Frames a headless run plans: --frames, else 2 s after the script's last event, else 600; at most kMaxFrames.
  int plannedFrames() const;
  /// No run goes past this frame: the frame counter, and a tap lifted two frames on, stay within int.
  static constexpr int kMaxFrames = INT_MAX - 2;
  engine::Engine& engine();
  const engine::InputScript& script() const { return script_; }
  /// Adds events after the script's own (none may come before its last one, nor before the next
  /// frame): a tool playing on from a running game, the stage solver.
  void AppendScriptEvents(const std::vector<engine::ScriptEvent>& events) {
    script_.events.insert(script_.events.end(), events.begin(), events.end());
  }
  /// Not owned; set before Start. It must outlive this GameApp (the engine calls it while it shuts down).
  void SetObserver(RunObserver* observer) { observer_ = observer; }
  /// The tool's own script calls (the replay's key presses), registered in the game's engine after
  /// the game's commands and before the script is read; set before Start.
  void SetToolCommands(void (*registerCommands)()) { registerToolCommands_ = registerCommands; }
  /// The stage editor's live win rate (the host's solver); set before Start, handed to the editor
  /// when it opens. None: the editor shows no rate.
  void SetEditorWinRate(std::unique_ptr<WinRateSource> source) { winRate_ = std::move(source); }

 private:
  /// A headless run plays at the screen size its script was made at.
  void AdoptScriptScreen();
  bool ApplyScriptEvents(std::string& error);
  bool ApplyEvent(const engine::ScriptEvent& ev, std::string& error);
  void WriteDump();
  // The run loop (GameAppRun.cpp).
  bool OpenPlatform(std::string& error);
  bool LogWindow() const;
  int RunHeadless();
  int RunWindow();
  // The stage editor and its play-tests (GameAppEdit.cpp).
  bool StartEditor(std::string& error);
  /// --open-code: imports the code's stage; its file in `path`.
  bool OpenSharedStage(std::string& path, std::string& error);
  bool LoadEditorScene(std::string& error);
  /// Carries out what the editor's screen asked for in the frame just run (play, back to editing).
  bool EditorBetweenFrames(std::string& error);
  // The browser's frame callback runs the frames (GameAppWeb.cpp, web build only).
  int RunBrowser();
  static int BrowserFrame(double timeMs, void* self);
  double lastFrameMs_ = -1.0;
  bool ScreenshotDue() const;
  /// Runs one frame; true when the run ends with it (an error, or the screenshot was taken),
  /// with the process's exit status in `exitCode`.
  bool FrameEndsRun(int& exitCode);
  bool WriteScreenshot();
  /// True when every write of the run reached the settings file; else false, said in the log.
  bool ProgressSaved() const;
  void ReleaseTaps(int upcomingFrame);
  engine::RenderSystem& renderSystem();

  GameOptions options_;
  std::unique_ptr<engine::StandardEngine> engine_;  // the engine and its standard systems
  engine::InputScript script_;
  size_t nextEvent_ = 0;
  int frame_ = 0;                 // frames run so far
  uint32_t seed_ = 0;             // the random state's seed (seed())
  float windowFrameTime_ = 0.0f;  // the window loop's measured time for the next frame, s; 0: the options'
  bool dumped_ = false;
  bool dumpFailed_ = false;                     // the run then exits 1, not 0
  std::unique_ptr<engine::Platform> platform_;  // the window (or offscreen context), when rendering
  struct TapUp {
    int frame;  // the frame whose input step lifts the finger
    int finger;
  };
  std::vector<TapUp> tapUps_;
  int tapCount_ = 0;
  RunObserver* observer_ = nullptr;
  void (*registerToolCommands_)() = nullptr;
  std::unique_ptr<WinRateSource> winRate_;
};

}  // namespace game
