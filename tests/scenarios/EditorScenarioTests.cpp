// A stage made in the editor, the way a player makes one: built through the editor's commands,
// saved, played with a stroke, shared as a code, imported into another player's data folder and
// won there with the same poses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Edit.h"
#include "app/Share.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/app/GameApp.h"
#include "game/editor/EditorController.h"
#include "game/editor/EditorSession.h"
#include "game/editor/MyStages.h"
#include "game/editor/StageEditor.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stroke across the gap from shelf to shelf, then Start.
std::string BridgeScript() {
  std::string events;
  for (int i = 0; i <= 8; ++i)
    events += R"({"frame": )" + std::to_string(40 + i) + R"(, "touch": ")" + (i == 0 ? "down" : "move") +
              R"(", "x": )" + std::to_string(358.6 + 48.75 * i) + R"(, "y": 793.7},)";
  return R"({"screen": [1080, 1920], "events": [)" + events +
         R"({"frame": 60, "touch": "up", "x": 748.6, "y": 793.7}, {"frame": 90, "tap": "StartButton"}]})";
}

TEST(EditorScenario, AStageBuiltByCommandsIsWonAgainFromItsShareCode) {
  engine::Engine engine;
  engine::Debug::SetEchoToStdout(false);
  const std::string content = PATHFALL_CONTENT_DIR;
  tests::TempDir maker("pathfall-maker"), friendData("pathfall-friend");

  StageEditor editor(StageEditor::NewStage());
  const int finish = editor.document().Find("FinishPlatform");
  ASSERT_GE(finish, 0);
  // Out past the gap, and back by a drag of three moves: one command.
  ASSERT_TRUE(editor.Move(finish, {7.0f, -1.0f}));
  ASSERT_TRUE(editor.Move(finish, {6.4f, -2.1f}, true));
  ASSERT_TRUE(editor.Move(finish, {5.87f, -1.98f}, true));
  EXPECT_EQ(editor.commandCount(), 1);
  // Its left edge meets the shelf's right edge (1.5), its top the grid: back at 5.75, -2.
  EXPECT_EQ(StageDocument::PositionOf(editor.document().objects()[finish]).x, 5.75f);
  EXPECT_EQ(StageDocument::PositionOf(editor.document().objects()[finish]).y, -2.0f);
  // A block in the way, turned, then taken back; a rock placed, turned and deleted, then undone
  // and redone away again.
  const int block = editor.Place("Block", {0.1f, 0.4f});
  ASSERT_TRUE(editor.Rotate(block, 33.0f));
  EXPECT_EQ(StageDocument::RotationZOf(editor.document().objects()[block]), 35.0f);
  ASSERT_TRUE(editor.Undo());
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(editor.document().Find("Block"), -1);
  EXPECT_TRUE(editor.canRedo());
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(editor.document().Find("Block"), block);
  ASSERT_TRUE(editor.Delete(block));
  ASSERT_TRUE(editor.SetStageValue("maxNodeCount", 12));
  // Scenery behind the track, scaled and turned; the sky's colour.
  const int tree = editor.Place("Scenery", {-4.0f, 2.0f});
  ASSERT_TRUE(editor.Scale(tree, {1.5f, 2.0f}));
  ASSERT_TRUE(editor.Rotate(tree, 10.0f));
  ASSERT_TRUE(editor.SetStageColour("sky", 0.9f, 0.7f, 0.5f));
  EXPECT_EQ(editor.document().ink(), 12);

  std::string saved, error;
  ASSERT_TRUE(MyStages::SaveNew(maker.string(), "Gap", editor.document(), saved, error)) << error;
  const std::string script = (maker / "bridge.json").string();
  std::ofstream(script) << BridgeScript();

  const app::StageOutcome mine = app::PlayStageFile(content, saved, script);
  ASSERT_TRUE(mine.won) << mine.note;

  std::string code, imported;
  ASSERT_TRUE(app::ShareStage(content, saved, code, error)) << error;
  ASSERT_TRUE(app::ImportStage(content, friendData.string(), code, imported, error)) << error;
  EXPECT_EQ(ReadAll(imported), ReadAll(saved));
  const app::StageOutcome theirs = app::PlayStageFile(content, imported, script);
  ASSERT_TRUE(theirs.won) << theirs.note;
  EXPECT_EQ(theirs.hash, mine.hash);
  EXPECT_EQ(theirs.frames, mine.frames);
}

TEST(EditorScenario, PlayLoadsTheSavedStageAndEditGoesBackWhereItWas) {
  tests::TempDir data("pathfall-edit-play");
  const std::string commands = (data / "cmds.txt").string();
  std::ofstream(commands) << "place Saw 0.25 2.25\nplace Rock -2 3\nselect Saw\n";
  GameOptions options;
  options.headless = true;
  options.echoLog = false;
  options.dataDir = data.string();
  options.contentDir = PATHFALL_CONTENT_DIR;
  options.edit = true;
  options.editCommands = commands;
  GameApp app(options);
  std::string error;
  ASSERT_TRUE(app.Start(error)) << error;
  engine::Engine::Current current(app.engine());
  ASSERT_TRUE(app.Step(error)) << error;
  EditorSession& session = EditorSession::Get();
  ASSERT_NE(engine::GameObject::Find("Editor"), nullptr);
  const int saw = session.editor->document().Find("Saw");
  EXPECT_EQ(session.selected, saw);

  session.playRequested = true;  // the PLAY button
  ASSERT_TRUE(app.Step(error)) << error;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(app.Step(error)) << error;
  engine::SceneManager& sm = app.engine().sceneManager();
  EXPECT_EQ(sm.GetActiveScene().buildIndex(), sm.looseSceneIndex());
  EXPECT_EQ(session.saveTo, data.string() + "/stages/MyStage.json");
  EXPECT_NE(engine::GameObject::Find("LevelManager"), nullptr);  // played as any stage is
  EXPECT_NE(engine::GameObject::Find("Saw"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Editor"), nullptr);

  session.editRequested = true;  // the EDIT button over the stage
  ASSERT_TRUE(app.Step(error)) << error;
  ASSERT_TRUE(app.Step(error)) << error;
  EXPECT_NE(engine::GameObject::Find("Editor"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("LevelManager"), nullptr);
  EXPECT_EQ(session.selected, saw);
  EXPECT_EQ(session.editor->commandCount(), 2);  // the history is kept: undo still works
  EXPECT_TRUE(session.editor->Undo());
}

TEST(EditorScenario, AFingerDragsAPieceAsOneCommandAndTwoFingersPinchTheView) {
  tests::TempDir data("pathfall-edit-touch");
  GameOptions options;
  options.headless = true;
  options.echoLog = false;
  options.dataDir = data.string();
  options.contentDir = PATHFALL_CONTENT_DIR;
  options.edit = true;
  GameApp app(options);
  std::string error;
  ASSERT_TRUE(app.Start(error)) << error;
  engine::Engine::Current current(app.engine());
  ASSERT_TRUE(app.Step(error)) << error;
  EditorSession& session = EditorSession::Get();
  // A tap on the palette's Saw places one in the middle of the view.
  engine::GameObject::Find("PieceSaw")->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(app.Step(error)) << error;
  const int saw = session.editor->document().Find("Saw");
  ASSERT_GE(saw, 0);
  const int before = session.editor->commandCount();
  engine::Camera* cam = engine::Camera::main();
  const engine::Vector3 at = StageDocument::PositionOf(session.editor->document().objects()[saw]);
  const engine::Vector3 px = cam->WorldToScreenPoint(at);
  const int finger = 7;
  engine::Input::InjectFingerDown(finger, {px.x, px.y});
  ASSERT_TRUE(app.Step(error)) << error;
  EXPECT_EQ(session.selected, saw);
  // Dragged one unit to the right over six frames.
  const engine::Vector3 to = cam->WorldToScreenPoint(at + engine::Vector3(1, 0, 0));
  for (int i = 1; i <= 6; ++i) {
    engine::Input::InjectFingerMove(finger, {px.x + (to.x - px.x) * i / 6.0f, px.y});
    ASSERT_TRUE(app.Step(error)) << error;
  }
  engine::Input::InjectFingerUp(finger, {to.x, to.y});
  ASSERT_TRUE(app.Step(error)) << error;
  EXPECT_EQ(session.editor->commandCount(), before + 1);  // the drag is one command
  EXPECT_NEAR(StageDocument::PositionOf(session.editor->document().objects()[saw]).x, at.x + 1.0f, 0.13f);
  ASSERT_TRUE(session.editor->Undo());
  EXPECT_FLOAT_EQ(StageDocument::PositionOf(session.editor->document().objects()[saw]).x, at.x);

  // Two fingers spreading apart zoom in (a narrower field of view).
  const float fov = session.viewFov;
  engine::Input::InjectFingerDown(1, {300, 900});
  engine::Input::InjectFingerDown(2, {700, 900});
  ASSERT_TRUE(app.Step(error)) << error;
  engine::Input::InjectFingerMove(1, {200, 900});
  engine::Input::InjectFingerMove(2, {800, 900});
  ASSERT_TRUE(app.Step(error)) << error;
  EXPECT_LT(session.viewFov, fov * 0.8f);
  EXPECT_EQ(session.editor->commandCount(), before);  // the view is not the document
  engine::Input::InjectFingerUp(1);
  engine::Input::InjectFingerUp(2);
  ASSERT_TRUE(app.Step(error)) << error;

  // The wheel zooms about the pointer: two notches out, one in, the point under it stays put.
  const engine::Vector2 pointer(250, 1300);
  auto under = [&] {
    const engine::Ray ray = cam->ScreenPointToRay({pointer.x, pointer.y, 0});
    const float t = -ray.origin.z / ray.direction.z;
    return engine::Vector2(ray.origin.x + ray.direction.x * t, ray.origin.y + ray.direction.y * t);
  };
  engine::Input::InjectMouseMove(pointer);
  ASSERT_TRUE(app.Step(error)) << error;
  const float pinched = session.viewFov;
  const engine::Vector2 spot = under();
  engine::Input::InjectMouseScroll({0, -2});
  ASSERT_TRUE(app.Step(error)) << error;
  EXPECT_NEAR(session.viewFov, pinched * 1.15f * 1.15f, 0.01f);
  EXPECT_NEAR((under() - spot).magnitude(), 0.0f, 0.02f);
  engine::Input::InjectMouseScroll({0, 1});
  ASSERT_TRUE(app.Step(error)) << error;
  EXPECT_NEAR(session.viewFov, pinched * 1.15f, 0.01f);
  EXPECT_NEAR((under() - spot).magnitude(), 0.0f, 0.02f);
  EXPECT_EQ(session.editor->commandCount(), before);

  // COLOURS gives the stage the next palette: its sky and its path.
  const auto sky = session.editor->document().SetupValue("Main Camera", "Camera", "backgroundColor");
  engine::GameObject::Find("Colours")->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(app.Step(error)) << error;
  EXPECT_NE(session.editor->document().SetupValue("Main Camera", "Camera", "backgroundColor"), sky);
  EXPECT_FALSE(session.editor->document().SetupValue("PathNode", "MeshRenderer", "color").is_null());
}

TEST(EditorScenario, TheMapListsMyStagesOpensThemInTheEditorAndDeletesThem) {
  tests::TempDir data("pathfall-map-stages");
  std::string saved, error;
  {
    engine::Engine scratch;
    ASSERT_TRUE(MyStages::SaveNew(data.string(), "Mine", StageEditor::NewStage(), saved, error)) << error;
  }
  const std::string script = (data / "map.json").string();
  std::ofstream(script) << R"({"screen": [1080, 1920], "events": [{"frame": 30, "tap": "MapButton"},
      {"frame": 40, "tap": "MyStage_Mine"}]})";
  GameOptions options;
  options.headless = true;
  options.echoLog = false;
  options.dataDir = data.string();
  options.contentDir = PATHFALL_CONTENT_DIR;
  options.scriptFile = script;
  options.hasSeed = true;
  GameApp app(options);
  ASSERT_TRUE(app.Start(error)) << error;
  engine::Engine::Current current(app.engine());
  while (app.frameIndex() < 39) ASSERT_TRUE(app.Step(error)) << error;
  ASSERT_NE(engine::GameObject::Find("MyStageNew"), nullptr);
  ASSERT_NE(engine::GameObject::Find("MyStage_Mine"), nullptr);
  while (app.frameIndex() < 45) ASSERT_TRUE(app.Step(error)) << error;
  EditorSession& session = EditorSession::Get();
  ASSERT_NE(engine::GameObject::Find("Editor"), nullptr) << "the editor did not open";
  EXPECT_EQ(session.saveTo, saved);  // it saves back to its own file
  EXPECT_EQ(session.editor->document().ToText(), StageEditor::NewStage().ToText());

  // Closing the editor goes back to the stage the map was opened on; its X deletes the stage.
  session.exitRequested = true;
  ASSERT_TRUE(app.Step(error)) << error;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(app.Step(error)) << error;
  EXPECT_EQ(engine::GameObject::Find("Editor"), nullptr);
  ASSERT_NE(engine::GameObject::Find("LevelManager"), nullptr);
  engine::GameObject* map = engine::GameObject::Find("MapButton");
  ASSERT_NE(map, nullptr);
  map->GetComponent<engine::Button>()->Press();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Step(error)) << error;
  engine::GameObject* mine = engine::GameObject::Find("MyStage_Mine");
  ASSERT_NE(mine, nullptr);
  mine->transform()->Find("Delete")->gameObject()->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(MyStages::List(data.string()).empty());
}

}  // namespace
}  // namespace game
