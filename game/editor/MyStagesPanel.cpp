/*
 * Builds a row of buttons from the stage files on disk and turns clicks into requests. A click on
 * NEW or on a stage only fills in the shared EditorSession; the editor is not opened here. A click
 * on an X deletes the file and rebuilds the row through Refresh, so the row is read from the
 * folder each time and no list is kept between rebuilds. The data folder comes from the place of
 * the preferences file, and without one the row holds NEW alone.
 */
#include "game/editor/MyStagesPanel.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/editor/EditorSession.h"
#include "game/editor/MyStages.h"

namespace game {
namespace {

using engine::Vector2;

// Makes a rounded button with a white label filling it. The anchors are fractions of the parent
// and sizeDelta is zero, so the cell stretches with its parent and has no size of its own. The
// caller subscribes to the click on the returned object.
engine::GameObject* Cell(const std::string& name, engine::Transform* parent, Vector2 amin, Vector2 amax,
                         engine::Color colour, const std::string& label, int fontSize) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = amin;
  rt->anchorMax = amax;
  rt->sizeDelta = Vector2(0, 0);
  auto* back = go->AddComponent<engine::Image>();
  back->sprite = "rounded";
  back->type = engine::ImageType::Sliced;
  back->color = colour;
  go->AddComponent<engine::Button>();
  engine::GameObject* text = engine::GameObject::Create("Label", go->transform());
  auto* trt = text->AddComponent<engine::RectTransform>();
  trt->anchorMin = Vector2(0, 0);
  trt->anchorMax = Vector2(1, 1);
  trt->sizeDelta = Vector2(0, 0);
  auto* t = text->AddComponent<engine::Text>();
  t->text = label;
  t->fontSize = fontSize;
  t->color = engine::Color::white();
  return go;
}

// Opens the editor at the next frame's end, on `file` (empty: a new stage); the game comes back to
// the stage it left when the editor is closed.
void RequestEditor(const std::string& file) {
  EditorSession& s = EditorSession::Get();
  s.openRequested = true;
  s.openFile = file;
  s.dataDir = MyStagesPanel::DataDir();
  // Read now, while the stage being left is still the active scene.
  s.returnTo = engine::Engine::Get().sceneManager().GetActiveScene().buildIndex();
}

}  // namespace

// The folder is the preferences file's parent; an empty path is passed on as an empty string,
// which Refresh tests before it looks for stages.
std::string MyStagesPanel::DataDir() {
  const std::string store = engine::Prefs::FilePath();
  return store.empty() ? std::string() : std::filesystem::path(store).parent_path().string();
}

void MyStagesPanel::Refresh() {
  engine::Transform* row = transform();
  // Runs from the last child down, so the indices still to visit stay valid even if a child leaves
  // the row at once.
  for (int i = row->childCount() - 1; i >= 0; --i) engine::GameObject::Destroy(row->GetChild(i)->gameObject());
  const std::string data = DataDir();
  // NEW and kShown stages share the width equally: with kShown 4 each cell is 0.2 wide, and the 4%
  // gap on both sides puts NEW from 0.008 to 0.192.
  const float w = 1.0f / static_cast<float>(kShown + 1);
  constexpr float kGap = 0.04f;
  engine::GameObject* add = Cell("MyStageNew", row, Vector2(kGap * w, 0), Vector2((1 - kGap) * w, 1),
                                 engine::Color(0.48f, 0.31f, 0.78f, 1), "NEW", 44);
  add->GetComponent<engine::Button>()->onClick.Subscribe(this, std::function<void()>([] { RequestEditor(""); }));
  if (data.empty()) return;
  std::vector<std::string> names = MyStages::List(data);
  // List sorts ascending, so reversing puts the last names in order first: with A to F on disk,
  // the row shows F, E, D and C.
  std::reverse(names.begin(), names.end());
  for (int i = 0; i < kShown && i < static_cast<int>(names.size()); ++i) {
    const std::string name = names[static_cast<size_t>(i)];
    const std::string file = MyStages::Folder(data) + "/" + name + ".json";
    const float x0 = static_cast<float>(i + 1) * w;
    // The label is cut to nine characters to fit the cell, while the object's name and the path
    // keep the whole name.
    engine::GameObject* open = Cell("MyStage_" + name, row, Vector2(x0 + kGap * w, 0), Vector2(x0 + (1 - kGap) * w, 1),
                                    engine::Color(0.2f, 0.45f, 0.8f, 1), name.substr(0, 9), 26);
    open->GetComponent<engine::Button>()->onClick.Subscribe(this,
                                                            std::function<void()>([file] { RequestEditor(file); }));
    // The delete corner: a small X over the button's top right.
    engine::GameObject* del = Cell("Delete", open->transform(), Vector2(0.72f, 0.62f), Vector2(1.0f, 1.0f),
                                   engine::Color(0.85f, 0.3f, 0.22f, 1), "X", 30);
    // The folder and name are captured by value because they are locals of this call and the click
    // comes later. The row is rebuilt whether or not the delete succeeds, so a stage already gone
    // from disk leaves the row too.
    del->GetComponent<engine::Button>()->onClick.Subscribe(this, std::function<void()>([this, data, name] {
                                                             std::string error;
                                                             MyStages::Delete(data, name, error);
                                                             Refresh();
                                                           }));
  }
}

}  // namespace game
