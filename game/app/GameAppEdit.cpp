// The stage editor inside the game: its scene made from the stage document, its play-tests (the
// document saved, then played from its file exactly as a shipped stage loads) and the way back.
#include <fstream>
#include <sstream>

#include "engine/core/ContentPath.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/GizmoSettings.h"
#include "engine/scene/SceneLoader.h"
#include "game/app/GameApp.h"
#include "game/app/StageCheck.h"
#include "game/editor/EditorController.h"
#include "game/editor/EditorSession.h"
#include "game/editor/StageEditor.h"
#include "game/editor/StageOverlay.h"
#include "game/flow/GameManager.h"

namespace game {

using namespace engine;

// Start calls this last, once the physics settings, build list and script are loaded. The document
// is made first, then changed by the command file, then checked for warnings, and only then shown
// or played. A false return ends the launch with the reason in error.
bool GameApp::StartEditor(std::string& error) {
  EditorSession& s = EditorSession::Get();
  s.contentDir = options_.contentDir;
  s.dataDir = options_.dataDir;
  s.saveTo = options_.editSaveTo;
  if (options_.editFile.empty()) {
    s.editor = std::make_unique<StageEditor>(StageEditor::NewStage());
  } else {
    std::string text;
    StageDocument doc;
    if (!ContentPath::ReadFile(options_.editFile, ContentPath::kMaxJsonBytes, text, error) ||
        !CheckStage(options_.contentDir, options_.editFile, text, doc, error)) {
      error = options_.editFile + ": " + error;
      return false;
    }
    s.editor = std::make_unique<StageEditor>(std::move(doc));
  }
  if (!options_.editCommands.empty()) {
    std::string text;
    if (!ContentPath::ReadFile(options_.editCommands, ContentPath::kMaxJsonBytes, text, error)) {
      error = options_.editCommands + ": " + error;
      return false;
    }
    std::istringstream lines(text);
    int number = 0;
    // Blank lines count too, so a command refused on the third line of the file is reported as
    // file:3: and the reason. The first refusal stops the launch.
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (!s.Run(line, error)) {
        error = options_.editCommands + ":" + std::to_string(number) + ": " + error;
        return false;
      }
      if (!s.status.empty()) Debug::Log("editor: " + s.status);
      // Cleared so that a following command which sets no status does not log this one again.
      s.status.clear();
    }
  }
  // Runs after the commands, so the warnings describe the stage as they left it.
  for (const DocumentWarning& w : DocumentWarnings(s.editor->document())) Debug::LogWarning("editor: " + w.text);
  // A command may have asked for a play-test. The stage is then saved and loaded straight away,
  // and the editor's own scene is first built on the way back.
  if (s.playRequested) return EditorBetweenFrames(error);
  return LoadEditorScene(error);
}

bool GameApp::OpenSharedStage(std::string& path, std::string& error) {
  if (!ImportSharedStage(options_.contentDir, options_.dataDir, options_.openCode, path, error)) {
    error = "--open-code: " + error;
    return false;
  }
  Debug::Log("Opened a shared stage, saved as " + path);
  return true;
}

bool GameApp::LoadEditorScene(std::string& error) {
  SceneManager& sm = engine().sceneManager();
  // Only the first call has a source to hand over. Later calls find winRate_ empty and leave the
  // session's source in place.
  if (winRate_) EditorSession::Get().winRate = std::move(winRate_);
  sm.UnloadActiveScene();
  // A finger still down belongs to the scene just unloaded and must not act on the editor's.
  Input::CancelAllFingers();
  if (!SceneLoader::LoadSceneFromText(options_.contentDir, "the stage editor",
                                      EditorSceneText(Screen::width(), Screen::height()), sm.GetActiveScene(), error))
    return false;
  EditorSession::Get().playing = false;
  GizmoSettings::forced() = true;  // the editor always shows what the physics sees
  return true;
}

// Step calls this after each engine frame, so scenes are swapped between frames and not under
// running components. At most one request is served per call, tested in the order open, exit,
// play, edit. False ends the run.
bool GameApp::EditorBetweenFrames(std::string& error) {
  EditorSession* found = EngineContext::Current().Find<EditorSession>();
  if (!found) return true;  // no editor asked for in this engine
  EditorSession& s = *found;
  SceneManager& sm = engine().sceneManager();
  if (s.openRequested) {
    // Cleared before the work, so a file that cannot be opened is tried once and not again every
    // frame.
    s.openRequested = false;
    s.contentDir = options_.contentDir;
    if (s.dataDir.empty()) s.dataDir = options_.dataDir;
    s.selected = -1;
    s.viewSet = false;
    s.saveTo = s.openFile;
    if (s.openFile.empty()) {
      s.editor = std::make_unique<StageEditor>(StageEditor::NewStage());
    } else {
      // The reason goes to why and not to error, because a refused file is only logged and the run
      // goes on.
      std::string text, why;
      StageDocument doc;
      if (!ContentPath::ReadFile(s.openFile, ContentPath::kMaxJsonBytes, text, why) ||
          !CheckStage(options_.contentDir, s.openFile, text, doc, why)) {
        Debug::LogError("editor: " + s.openFile + " cannot be opened: " + why);
        return true;
      }
      s.editor = std::make_unique<StageEditor>(std::move(doc));
    }
    return LoadEditorScene(error);
  }
  if (s.exitRequested) {
    s.exitRequested = false;
    GizmoSettings::forced() = options_.gizmos;
    sm.LoadScene(s.returnTo);
    s.editor.reset();
    return true;
  }
  if (s.playRequested) {
    s.playRequested = false;
    // What is played is what is saved: the stage's own file, loaded as any stage loads.
    if (!s.Save()) {
      Debug::LogError("editor: " + s.status);
      return true;
    }
    sm.SetLooseScene(s.saveTo);
    SetLooseSceneIsPlayersOwn(true);  // a play-test: the main road is not played
    if (!sm.LoadSceneNow(sm.looseSceneIndex())) {
      // With error empty, FrameEndsRun logs nothing more and the run exits with status 1.
      error.clear();
      return false;
    }
    s.playing = true;
    GizmoSettings::forced() = options_.gizmos;  // played as a player plays it
    // The way back stands over the stage.
    if (!SceneLoader::LoadSceneFromText(options_.contentDir, "the editor's button", EditorReturnText(),
                                        sm.GetActiveScene(), error))
      return false;
    return true;
  }
  // Escape counts only during a play-test. The session keeps its editor while the stage is played,
  // so the document returns from memory without being read from its file.
  if (s.playing && (s.editRequested || Input::GetKeyDown(KeyCode::Escape))) {
    s.editRequested = false;
    return LoadEditorScene(error);
  }
  return true;
}

}  // namespace game
