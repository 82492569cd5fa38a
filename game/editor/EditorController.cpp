/*
 * Writes the stage editor's scene as JSON text and drives the screen built from it. Buttons, keys
 * and touches become commands on the StageEditor held by the shared EditorSession; after a change
 * Rebuild throws the shown pieces away, loads them again from the document and refreshes camera
 * and panel. Selection, view and status live in the session, so the controller can be recreated
 * without losing them. The selection is an index into the document's objects, so it must be
 * corrected when objects go away. Buttons reach their methods by name, so the names in the scene
 * text must match those registered at the end.
 */
#include "game/editor/EditorController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Commands.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/camera/StageView.h"
#include "game/editor/EditorSession.h"
#include "game/editor/MyStagesPanel.h"
#include "game/editor/PiecePalette.h"
#include "game/editor/StageOverlay.h"

namespace game {
namespace {

using json = nlohmann::ordered_json;
using engine::Vector2;
using engine::Vector3;

// Used both to fit the drawing region and to place the camera; if the two differed, the computed
// field of view would frame the wrong area.
constexpr float kPlaneDistance = 11.0f;  // the camera stands this far in front of the track plane
// The editor's bands on the reference portrait screen: its toolbars and panel at the top, the
// palette at the bottom (pixels of 1920).
constexpr float kTopBand = 560.0f, kBottomBand = 420.0f;

// Takes the first controller among the active scene's objects. Null when the scene has none, so
// callers test the result.
EditorController* Live() {
  for (const auto& go : engine::Engine::Get().sceneManager().GetActiveScene().objects())
    if (auto* c = go->GetComponent<EditorController>()) return c;
  return nullptr;
}

// A borrowed pointer, null while the session has no document. Ask for it again on each use rather
// than keeping it.
StageEditor* Editor() { return EditorSession::Get().editor.get(); }

// Rounds to hundredths, and %g then drops trailing zeros: 1.504 gives "1.5" and 2 gives "2".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::round(v * 100.0f) / 100.0f));
  return buf;
}

// The component order is part of the contract: callers patch the RectTransform as component 0 and
// the Button as component 2. An `anchorY` of 1 hangs the button from the top edge (negative y goes
// down), 0 stands it on the bottom edge.
json Button(const std::string& name, const std::string& label, Vector2 at, Vector2 size, float anchorY,
            const std::string& method, const char* colour, int fontSize = 40) {
  // The JSON library reads a brace list as an object when each item is a pair starting with a
  // string, otherwise as an array, so the number of braces decides the shape.
  return {{"name", name},
          {"components",
           {{{"type", "RectTransform"},
             {"anchorMin", {0.5, anchorY}},
             {"anchorMax", {0.5, anchorY}},
             {"anchoredPosition", {at.x, at.y}},
             {"sizeDelta", {size.x, size.y}}},
            {{"type", "Image"}, {"sprite", "rounded"}, {"imageType", 1}, {"color", colour}},
            {{"type", "Button"}, {"onClickTargets", {"Editor"}}, {"onClickMethods", {method}}}}},
          {"children",
           {{{"name", "Label"},
             {"components",
              {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
               {{"type", "Text"}, {"text", label}, {"fontSize", fontSize}, {"color", "#FFFFFFFF"}}}}}}}};
}

}  // namespace

// ---- the scene ----

std::string EditorSceneText(int width, int height) {
  // The same WideLayout test picks the bands in ApplyView, so the interface and the framed region
  // agree on which screens count as wide.
  json canvas = {
      {"name", "Canvas"},
      {"components",
       {{{"type", "Canvas"},
         {"scaleMode", 1},
         {"referenceResolution", {1080, 1920}},
         {"matchWidthOrHeight", WideLayout(static_cast<float>(width), static_cast<float>(height)) ? 1 : 0}}}},
      {"children", json::array()}};
  // A reference into the canvas, which is copied into the scene at the end; a button pushed after
  // that copy would not appear.
  json& ui = canvas["children"];
  // The top rows (anchored to the top edge): the document's commands, then the selection's.
  const char* blue = "#3A6FD8FF";
  const char* grey = "#55606EFF";
  const char* green = "#3CC864FF";
  const char* red = "#D8503AFF";
  struct Row {
    const char* name;
    const char* label;
    const char* method;
    const char* colour;
  };
  const Row top[] = {{"Undo", "UNDO", "OnUndo", blue},
                     {"Redo", "REDO", "OnRedo", blue},
                     {"Save", "SAVE", "OnSave", grey},
                     {"Play", "PLAY", "OnPlay", green}};
  // The centres run -390, -130, 130, 390, so the row is centred, with 20 units between buttons 240
  // wide.
  for (int i = 0; i < 4; ++i)
    ui.push_back(Button(top[i].name, top[i].label, {-390.0f + 260.0f * i, -85}, {240, 120}, 1,
                        std::string("EditorController.") + top[i].method, top[i].colour));
  const Row second[] = {{"Delete", "DEL", "OnDelete", red},        {"Turn", "TURN", "OnTurn", grey},
                        {"Bigger", "SIZE+", "OnBigger", grey},     {"Smaller", "SIZE-", "OnSmaller", grey},
                        {"TuneDown", "TUNE-", "OnTuneDown", grey}, {"TuneUp", "TUNE+", "OnTuneUp", grey}};
  // Six centres from -437.5 to 437.5; a pitch of 175 leaves 15 units between buttons.
  for (int i = 0; i < 6; ++i)
    ui.push_back(Button(second[i].name, second[i].label, {-437.5f + 175.0f * i, -225}, {160, 110}, 1,
                        std::string("EditorController.") + second[i].method, second[i].colour, 34));
  // The panel's text stands on a light card, readable over any sky.
  ui.push_back({{"name", "EditorPanelCard"},
                {"components",
                 {{{"type", "RectTransform"},
                   {"anchorMin", {0.5, 1}},
                   {"anchorMax", {0.5, 1}},
                   {"anchoredPosition", {0, -405}},
                   {"sizeDelta", {1050, 250}}},
                  {{"type", "Image"},
                   {"sprite", "rounded"},
                   {"imageType", 1},
                   {"color", "#FFFFFFB0"},
                   {"raycastTarget", false}}}}});
  // UpdatePanel finds this object by its name and replaces the empty text.
  ui.push_back({{"name", "EditorPanel"},
                {"components",
                 {{{"type", "RectTransform"},
                   {"anchorMin", {0.5, 1}},
                   {"anchorMax", {0.5, 1}},
                   {"anchoredPosition", {0, -415}},
                   {"sizeDelta", {1020, 250}}},
                  {{"type", "Text"}, {"text", ""}, {"fontSize", 34}, {"alignment", 0}, {"color", "#1E2430FF"}}}}});
  // The bottom rows (anchored to the bottom edge): the stage's own settings, then the palette.
  const Row stage[] = {{"InkDown", "INK-", "OnInkDown", grey},
                       {"InkUp", "INK+", "OnInkUp", grey},
                       {"Vehicle", "VEHICLE", "OnVehicle", grey},
                       {"Colours", "COLOURS", "OnColours", grey},
                       {"Stroke", "STROKE", "OnStroke", grey}};
  for (int i = 0; i < 5; ++i)
    ui.push_back(Button(stage[i].name, stage[i].label, {-424.0f + 212.0f * i, 330}, {200, 100}, 0,
                        std::string("EditorController.") + stage[i].method, stage[i].colour, 32));
  const auto& kinds = PiecePalette::Kinds();
  // Rounded up, so an odd count puts the extra piece in the first row: 13 kinds make rows of 7 and
  // 6.
  const int perRow = static_cast<int>((kinds.size() + 1) / 2);
  // 1060 of the 1080 reference units are shared out. With 7 in a row the pitch is about 151, and
  // the first centre lies 3 pitches left of the middle.
  const float pitch = 1060.0f / static_cast<float>(perRow);
  for (size_t i = 0; i < kinds.size(); ++i) {
    const int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
    json b = Button("Piece" + kinds[i].name, kinds[i].label,
                    {pitch * (static_cast<float>(col) - (perRow - 1) / 2.0f), 190.0f - 120.0f * row}, {pitch - 8, 108},
                    0, "PaletteButton.OnTap", "#7A4FC8FF", 24);
    // Button aims at the "Editor" object, but this tap belongs to the PaletteButton added below to
    // the button itself. The path repeats the names EditorUI and Canvas, so renaming either means
    // changing it here too.
    b["components"][2]["onClickTargets"] = {"EditorUI/Canvas/Piece" + kinds[i].name};
    b["components"].push_back({{"type", "PaletteButton"}, {"kind", kinds[i].name}});
    ui.push_back(b);
  }
  // "Editor" is the click target written by Button and "EditorCamera" is looked up by ApplyView,
  // so both names are fixed. The camera's position and sky here only last until the controller's
  // first ApplyView.
  json scene = {{"objects",
                 {{{"name", "EditorCamera"},
                   {"position", {0, 1, -kPlaneDistance}},
                   {"components",
                    {{{"type", "Camera"},
                      {"fieldOfView", 60},
                      {"nearClipPlane", 0.3},
                      {"farClipPlane", 200},
                      {"backgroundColor", {0.55, 0.8, 1, 1}}}}}},
                  {{"name", "Sun"},
                   {"rotation", {50, -30, 0}},
                   {"components", {{{"type", "Light"}, {"color", {1, 0.97, 0.9, 1}}, {"intensity", 1.0}}}}},
                  {{"name", "Editor"}, {"components", {{{"type", "EditorController"}}}}},
                  {{"name", "EditorUI"},
                   {"children", {{{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}}, canvas}}}}}};
  return scene.dump();
}

// Reuses Button and then patches the result by component index: the click goes to the button's own
// EditorReturn, and the position passed in is replaced.
std::string EditorReturnText() {
  json b = Button("EditButton", "EDIT", {0, -85}, {260, 120}, 1, "EditorReturn.OnTap", "#7A4FC8FF");
  b["components"][2]["onClickTargets"] = {"EditorReturnUI/Canvas/EditButton"};
  b["components"].push_back({{"type", "EditorReturn"}});
  // At the top in the middle, where the level badge stands: the stage's own buttons stay usable.
  b["components"][0]["anchoredPosition"] = {0, -300};
  json scene = {{"objects",
                 {{{"name", "EditorReturnUI"},
                   {"children",
                    {{{"name", "Canvas"},
                      {"components",
                       {{{"type", "Canvas"},
                         {"scaleMode", 1},
                         {"referenceResolution", {1080, 1920}},
                         {"matchWidthOrHeight", 0.5}}}},
                      {"children", {b}}}}}}}}};
  return scene.dump();
}

// ---- the controller ----

void EditorController::OnEnable() { engine::GizmoDrawer::Register(this); }
// Has to mirror OnEnable, which hands out a raw pointer to this object; the registration must not
// outlast it.
void EditorController::OnDisable() { engine::GizmoDrawer::Unregister(this); }

// The scene text holds no pieces; this first Rebuild adds them and also sets the camera and the
// panel.
void EditorController::Start() { Rebuild(); }

// Copies the session's view to the camera. Only the first call computes a fit; viewSet then keeps
// the maker's own pan and zoom through later rebuilds. Code that changes viewX, viewY or viewFov
// must call this for the change to show.
void EditorController::ApplyView() {
  EditorSession& s = EditorSession::Get();
  const StageEditor* ed = Editor();
  if (!ed) return;
  if (!s.viewSet) {
    // The drawing region framed between the editor's bands, as the drawing view would frame it.
    const PlaneBox r = ed->document().drawingRegion();
    // Turns the bands' reference pixels into real ones: on a screen 2400 high k is 1.25, so the
    // top band is 700 and the bottom one 525.
    const float k = static_cast<float>(engine::Screen::height()) / 1920.0f;
    ViewportBands bands{static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height()),
                        0,
                        0,
                        kTopBand * k,
                        kBottomBand * k};
    // The fractions replace the scaled bands: a landscape screen 1080 high gets about 254 pixels
    // at the top and 243 at the bottom.
    if (WideLayout(bands.width, bands.height)) {
      // The same rows on a landscape screen take less of its height.
      bands.top = bands.height * 0.235f;
      bands.bottom = bands.height * 0.225f;
    }
    const ViewFit fit = FitRegionTightly(r.min, r.max, kPlaneDistance, bands);
    s.viewX = fit.center.x;
    s.viewY = fit.center.y;
    // The limits of 20 and 120 degrees are shared with the pinch, the wheel and the Q and E keys;
    // change them together.
    s.viewFov = std::clamp(fit.fieldOfView * 1.08f, 20.0f, 120.0f);  // a margin round the frame
    s.viewSet = true;
  }
  if (engine::GameObject* cam = engine::GameObject::Find("EditorCamera")) {
    cam->transform()->SetPosition(Vector3(s.viewX, s.viewY, -kPlaneDistance));
    if (auto* c = cam->GetComponent<engine::Camera>()) {
      c->fieldOfView = s.viewFov;
      // Read from the document on each call, so a new palette shows after the next Rebuild.
      // Without an array of at least three entries the camera keeps the colour it has.
      const json sky = ed->document().SetupValue("Main Camera", "Camera", "backgroundColor");
      if (sky.is_array() && sky.size() >= 3)
        c->backgroundColor = engine::Color(sky[0].get<float>(), sky[1].get<float>(), sky[2].get<float>(), 1);
    }
  }
}

// Sends the document's objects through the scene loader as if they were a scene file, then finds
// what was created by comparing the scene's roots before and after. Edits made directly to the
// shown objects are lost here; changes belong in the document.
void EditorController::Rebuild() {
  EditorSession& s = EditorSession::Get();
  if (!s.editor) return;
  // The references may outlive their objects, so each is resolved first and those already gone are
  // skipped.
  for (auto& p : pieces_)
    if (engine::GameObject* go = p.Get()) engine::GameObject::Destroy(go);
  pieces_.clear();
  const StageDocument& doc = s.editor->document();
  json view = {{"objects", json::array()}};
  // The setup object is swapped for a bare named one, so its components are not created in the
  // editor's scene, while there is still one entry per document index.
  for (int i = 0; i < doc.objectCount(); ++i)
    view["objects"].push_back(i == doc.setupIndex() ? json{{"name", "StageSetup (the stage's settings)"}}
                                                    : doc.objects()[i]);
  engine::Scene& scene = engine::Engine::Get().sceneManager().GetActiveScene();
  std::vector<engine::GameObject*> before, after;
  // Taken after the Destroy calls: an old root still listed at this point also counts as "before"
  // and is not adopted as a new piece.
  scene.GetRootGameObjects(before);
  std::string error;
  // A failed load does not stop the method. The message goes to the status and the log, and any
  // roots that were created are still collected, so the next Rebuild removes them.
  if (!engine::SceneLoader::LoadSceneFromText(s.contentDir, "the stage being edited", view.dump(), scene, error)) {
    s.status = "the stage cannot be shown: " + error;
    engine::Debug::LogError(s.status);
  }
  scene.GetRootGameObjects(after);
  for (engine::GameObject* go : after)
    if (std::find(before.begin(), before.end(), go) == before.end()) pieces_.emplace_back(go);
  // An undo can shorten the document: with 5 objects left, a selection of 5 is past the last
  // index, 4, and is cleared.
  if (s.selected >= doc.objectCount()) s.selected = -1;
  // Rebuild also runs when nothing changed, for example after a placement that failed. Comparing
  // the text keeps the search's progress in that case.
  if (s.winRate) {
    const std::string text = doc.ToText();
    if (text != s.searched) {
      s.searched = text;
      s.winRate->Restart(text);
    }
  }
  ApplyView();
  UpdatePanel();
}

// Composes the whole text anew from the session, so it can be called at any time; without a panel
// or a document it does nothing.
void EditorController::UpdatePanel() {
  EditorSession& s = EditorSession::Get();
  engine::GameObject* panel = engine::GameObject::Find("EditorPanel");
  auto* text = panel ? panel->GetComponent<engine::Text>() : nullptr;
  if (!text || !s.editor) return;
  const StageDocument& doc = s.editor->document();
  // The clamp keeps the name lookup within 0 to 3 whatever number the document holds: a type of 7
  // shows the name at 3.
  std::string t = "ink " + std::to_string(doc.ink()) + " (2-400)   vehicle " +
                  StageDocument::kVehicles[std::clamp(doc.vehicleType(), 0, 3)] + "   " +
                  std::to_string(s.editor->commandCount()) + " edits\n";
  if (s.selected >= 0 && s.selected < doc.objectCount()) {
    const json& o = doc.objects()[s.selected];
    const Vector3 p = StageDocument::PositionOf(o);
    const Vector3 sc = StageDocument::ScaleOf(o);
    t += o.value("name", std::string("GameObject")) + "  at " + Number(p.x) + ", " + Number(p.y) + "  turn " +
         Number(StageDocument::RotationZOf(o)) + "  size " + Number(sc.x) + " x " + Number(sc.y) + "\n";
    // A piece that matches no palette kind gets no tuning lines. A field the document does not
    // hold as a number is shown as "default".
    if (const PieceKind* k = PiecePalette::KindOf(o))
      for (const PieceTuning& tu : k->tuning) {
        const json v = StageDocument::GetField(o, tu.path, tu.component, tu.field);
        t += tu.label + ": " + (v.is_number() ? Number(v.get<float>()) : std::string("default")) + "  (" +
             Number(tu.min) + " to " + Number(tu.max) + ")\n";
      }
  } else {
    t += "tap a piece to select it, or a piece below to place one\n";
  }
  // Warnings take precedence: two at most are listed, and the status line, such as a save's
  // result, shows only when there are none.
  const std::vector<DocumentWarning> warnings = DocumentWarnings(doc);
  for (size_t i = 0; i < warnings.size() && i < 2; ++i) t += "! " + warnings[i].text + "\n";
  if (s.winRate) t += s.winRate->Text() + "\n";
  if (warnings.empty() && !s.status.empty()) t += s.status;
  text->text = t;
}

// Follows the camera's ray to z = 0 by solving origin.z + t * direction.z = 0. From z = -11 with a
// direction z of 0.88, t is 12.5. The answer depends on the camera as it stands now, so a changed
// view needs ApplyView first.
Vector2 EditorController::PlanePoint(Vector2 pixel) const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return {};
  const engine::Ray ray = cam->ScreenPointToRay(Vector3(pixel.x, pixel.y, 0));
  // A ray almost parallel to the plane would divide by nearly zero; the ray's own origin is
  // returned instead.
  if (std::fabs(ray.direction.z) < 1e-5f) return {ray.origin.x, ray.origin.y};
  const float t = -ray.origin.z / ray.direction.z;
  return {ray.origin.x + ray.direction.x * t, ray.origin.y + ray.direction.y * t};
}

// The result is a document index. The setup object is skipped, edges count as inside, and of two
// equal areas the earlier object wins. A 1 x 1 saw (area 1) beats the 6 x 1 platform (area 6)
// under it.
int EditorController::PieceAt(Vector2 p) const {
  const StageEditor* ed = Editor();
  if (!ed) return -1;
  const StageDocument& doc = ed->document();
  // The smallest footprint under the point: a saw on a platform is picked before the platform.
  int best = -1;
  float bestArea = 0;
  for (int i = 0; i < doc.objectCount(); ++i) {
    if (i == doc.setupIndex()) continue;
    const PlaneBox b = StageDocument::FootprintOf(doc.objects()[i]);
    if (p.x < b.min.x || p.x > b.max.x || p.y < b.min.y || p.y > b.max.y) continue;
    const float area = (b.max.x - b.min.x) * (b.max.y - b.min.y);
    if (best < 0 || area < bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return best;
}

// Runs once per Update and is either a pinch or a one-finger drag. A second finger ends the drag,
// and the finger left over cannot resume it, because a drag starts only with a new touch.
void EditorController::Drag() {
  EditorSession& s = EditorSession::Get();
  const auto& touches = engine::Input::touches();
  if (touches.size() >= 2) {
    // Two fingers: pan with their centre, zoom with their spread.
    const Vector2 a = touches[0].position, b = touches[1].position;
    const Vector2 centre = (a + b) * 0.5f;
    const float spread = (a - b).magnitude();
    // The first step of a pinch has nothing to compare with and only records its values. The test
    // on `spread` avoids dividing by almost nothing.
    if (pinchDistance_ > 0 && spread > 1) {
      // Both points are taken with the same, still unchanged view. Their difference is subtracted
      // so the stage follows the fingers: a centre moving 2 units right lowers viewX by 2.
      const Vector2 from = PlanePoint(pinchCentre_), to = PlanePoint(centre);
      s.viewX -= to.x - from.x;
      s.viewY -= to.y - from.y;
      // Fingers spreading from 200 to 250 pixels narrow a 60 degree view to 48, which zooms in.
      s.viewFov = std::clamp(s.viewFov * pinchDistance_ / spread, 20.0f, 120.0f);
      ApplyView();
    }
    pinchDistance_ = spread;
    pinchCentre_ = centre;
    dragFinger_ = -1;
    return;
  }
  pinchDistance_ = 0;
  for (const engine::Touch& t : touches) {
    if (t.began() && dragFinger_ < 0) {
      if (engine::EventSystem::Raycast(t.position)) continue;  // a button's
      const Vector2 p = PlanePoint(t.position);
      // A touch on empty ground gives -1, which clears the selection and starts no drag.
      s.selected = PieceAt(p);
      dragFinger_ = s.selected >= 0 ? t.fingerId : -1;
      dragged_ = false;
      if (s.selected >= 0) {
        // Keeps the piece from jumping under the finger: a piece at (2, 1) touched at (2.3, 1.2)
        // gives (-0.3, -0.2), which each later move adds back.
        const Vector3 at = StageDocument::PositionOf(s.editor->document().objects()[s.selected]);
        grabOffset_ = Vector2(at.x, at.y) - p;
      }
      UpdatePanel();
    } else if (t.fingerId == dragFinger_ && !t.ended() && (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)) {
      s.editor->Move(s.selected, PlanePoint(t.position) + grabOffset_, dragged_);  // one drag, one command
      // Set after the first Move, so that one is passed false and opens a new command while the
      // following ones are passed true.
      dragged_ = true;
      Rebuild();
    } else if (t.fingerId == dragFinger_ && t.ended()) {
      // Only the drag ends; the piece stays selected for the buttons.
      dragFinger_ = -1;
    }
  }
}

// Touches are handled before keys, so a key pressed in the same frame acts on the piece just
// selected.
void EditorController::Update() {
  EditorSession& s = EditorSession::Get();
  if (!s.editor) return;
  Drag();
  using engine::Input;
  using engine::KeyCode;
  const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  if (ctrl && Input::GetKeyDown(KeyCode::Z)) shift ? OnRedo() : OnUndo();
  if (Input::GetKeyDown(KeyCode::Backspace)) OnDelete();
  if (Input::GetKeyDown(KeyCode::Space)) OnPlay();
  // Works only when the session has somewhere to return to, and merely raises a flag instead of
  // leaving from inside the update.
  if (Input::GetKeyDown(KeyCode::Escape) && s.returnTo > 0) s.exitRequested = true;
  // Scales with the zoom so a key press moves the picture by a similar share of the screen: 0.5
  // units at 60 degrees, 0.25 at 30.
  const float step = s.viewFov / 60.0f * 0.5f;
  bool moved = false;
  // The comma operator puts both assignments under the `if`; a semicolon there would set `moved`
  // on every frame.
  if (Input::GetKeyDown(KeyCode::LeftArrow)) s.viewX -= step, moved = true;
  if (Input::GetKeyDown(KeyCode::RightArrow)) s.viewX += step, moved = true;
  if (Input::GetKeyDown(KeyCode::UpArrow)) s.viewY += step, moved = true;
  if (Input::GetKeyDown(KeyCode::DownArrow)) s.viewY -= step, moved = true;
  if (Input::GetKeyDown(KeyCode::Q)) s.viewFov = std::max(20.0f, s.viewFov / 1.15f), moved = true;
  if (Input::GetKeyDown(KeyCode::E)) s.viewFov = std::min(120.0f, s.viewFov * 1.15f), moved = true;
  if (moved) ApplyView();
  // The wheel zooms about the point under the pointer, a notch as far as Q or E.
  const float notches = Input::mouseScrollDelta().y;
  // Zooming shifts the point under the pointer, so the shift is measured and taken back. With the
  // view centred on 0 and the pointer at 2, one notch from 60 degrees leaves the pointer over
  // about 1.7, and viewX rises by 0.3. The first ApplyView is needed for `after` to see the new
  // zoom, the second to show the corrected centre.
  if (notches != 0) {
    const Vector2 pointer(Input::mousePosition().x, Input::mousePosition().y);
    const Vector2 before = PlanePoint(pointer);
    s.viewFov = std::clamp(s.viewFov / std::pow(1.15f, notches), 20.0f, 120.0f);
    ApplyView();
    const Vector2 after = PlanePoint(pointer);
    s.viewX -= after.x - before.x;
    s.viewY -= after.y - before.y;
    ApplyView();
  }
  // The win rate's line follows its search twice a second.
  if (s.winRate && ++panelFrames_ % 30 == 0) UpdatePanel();
}

// Draws from the document, not from the loaded objects, so the frames are the same footprints that
// PieceAt tests. The gizmo colour is shared state that stays until changed, so each group sets its
// own before drawing.
void EditorController::OnDrawGizmos() {
  const StageEditor* ed = Editor();
  if (!ed) return;
  const StageDocument& doc = ed->document();
  auto frame = [](const PlaneBox& b, float z) {
    engine::Gizmos::DrawLine(Vector3(b.min.x, b.min.y, z), Vector3(b.max.x, b.min.y, z));
    engine::Gizmos::DrawLine(Vector3(b.max.x, b.min.y, z), Vector3(b.max.x, b.max.y, z));
    engine::Gizmos::DrawLine(Vector3(b.max.x, b.max.y, z), Vector3(b.min.x, b.max.y, z));
    engine::Gizmos::DrawLine(Vector3(b.min.x, b.max.y, z), Vector3(b.min.x, b.min.y, z));
  };
  const int selected = EditorSession::Get().selected;
  for (int i = 0; i < doc.objectCount(); ++i) {
    if (i == doc.setupIndex()) continue;
    engine::Gizmos::color() = i == selected ? engine::Color(1, 0.9f, 0, 1) : engine::Color(1, 1, 1, 0.6f);
    PlaneBox b = StageDocument::FootprintOf(doc.objects()[i]);
    frame(b, -1.6f);  // on the track's front face, so the pieces do not hide it
    if (i == selected) {
      // A second frame 0.05 units further out gives the selected piece a double outline.
      b = {{b.min.x - 0.05f, b.min.y - 0.05f}, {b.max.x + 0.05f, b.max.y + 0.05f}};
      frame(b, -1.6f);
    }
  }
  // Where the vehicle waits.
  const Vector3 v = doc.vehicleStart();
  engine::Gizmos::color() = engine::Color(0.2f, 1, 0.3f, 1);
  engine::Gizmos::DrawWireSphere(Vector3(v.x, v.y + 0.5f, 0), 0.35f);
  // The drawing region, as the running stage's drawing view has it.
  engine::Gizmos::color() = engine::Color(0, 1, 1, 1);
  frame(doc.drawingRegion(), 0);
  // The first winning stroke of the search, faintly, when asked for.
  EditorSession& s = EditorSession::Get();
  if (s.showStroke && s.winRate) {
    // The loop starts at the second point, so an empty or one-point stroke draws nothing.
    const std::vector<Vector2> stroke = s.winRate->FirstWinStroke();
    engine::Gizmos::color() = engine::Color(1, 1, 1, 0.45f);
    for (size_t i = 1; i < stroke.size(); ++i)
      engine::Gizmos::DrawLine(Vector3(stroke[i - 1].x, stroke[i - 1].y, 0), Vector3(stroke[i].x, stroke[i].y, 0));
  }
  engine::Gizmos::color() = engine::Color(1, 0.15f, 0.1f, 1);
  // The red frames are 0.12 units larger and lie at -1.65, slightly nearer the camera than the
  // piece frames at -1.6, so both stay visible. The diagonal sets a warning apart from a
  // selection.
  for (const DocumentWarning& w : DocumentWarnings(doc)) {
    frame({{w.where.min.x - 0.12f, w.where.min.y - 0.12f}, {w.where.max.x + 0.12f, w.where.max.y + 0.12f}}, -1.65f);
    engine::Gizmos::DrawLine(Vector3(w.where.min.x, w.where.min.y, -1.65f),
                             Vector3(w.where.max.x, w.where.max.y, -1.65f));
  }
}

void EditorController::PlacePiece(const std::string& kind) {
  EditorSession& s = EditorSession::Get();
  if (!s.editor) return;
  // The camera looks straight along z, so viewX and viewY are the plane point in the middle of the
  // view. A negative result means nothing was placed, and the old selection stays.
  const int at = s.editor->Place(kind, {s.viewX, s.viewY});
  if (at >= 0) s.selected = at;
  Rebuild();
}

void EditorController::OnUndo() {
  if (Editor() && Editor()->Undo()) Rebuild();
}
void EditorController::OnRedo() {
  if (Editor() && Editor()->Redo()) Rebuild();
}
// Saving leaves the document as it is, so only the panel is refreshed, to show the status that
// Save has set.
void EditorController::OnSave() {
  EditorSession::Get().Save();
  UpdatePanel();
}
// Only raises a request; the controller does not switch scenes itself.
void EditorController::OnPlay() { EditorSession::Get().playRequested = true; }
void EditorController::OnDelete() {
  EditorSession& s = EditorSession::Get();
  if (Editor() && Editor()->Delete(s.selected)) {
    // Cleared before Rebuild, because the old index may now stand for a different object.
    s.selected = -1;
    Rebuild();
  }
}

// Adds 15 degrees to the angle read back from the document, so 24 presses make a full turn.
void EditorController::OnTurn() {
  EditorSession& s = EditorSession::Get();
  if (!Editor() || s.selected < 0) return;
  Editor()->Rotate(s.selected, StageDocument::RotationZOf(Editor()->document().objects()[s.selected]) + 15.0f);
  Rebuild();
}

void EditorController::OnBigger() {
  EditorSession& s = EditorSession::Get();
  if (!Editor() || s.selected < 0) return;
  const Vector3 sc = StageDocument::ScaleOf(Editor()->document().objects()[s.selected]);
  Editor()->Scale(s.selected, {sc.x * 1.25f, sc.y * 1.25f});
  Rebuild();
}

// Divides by OnBigger's factor so that one press takes back the other: 2 grows to 2.5 and returns
// to 2, where a quarter off would give 1.875.
void EditorController::OnSmaller() {
  EditorSession& s = EditorSession::Get();
  if (!Editor() || s.selected < 0) return;
  const Vector3 sc = StageDocument::ScaleOf(Editor()->document().objects()[s.selected]);
  Editor()->Scale(s.selected, {sc.x / 1.25f, sc.y / 1.25f});
  Rebuild();
}

// Changes only the first tuning field of the piece's kind, by a twentieth of its range. A field
// without a number counts from the minimum: for a range of 2 to 12 the first step up gives 2.5.
void EditorController::Tune(float direction) {
  EditorSession& s = EditorSession::Get();
  if (!Editor() || s.selected < 0) return;
  // A reference into the document, so everything needed from it is read before SetValue changes
  // that document.
  const json& o = Editor()->document().objects()[s.selected];
  const PieceKind* k = PiecePalette::KindOf(o);
  if (!k || k->tuning.empty()) return;
  const PieceTuning& t = k->tuning.front();
  const json v = StageDocument::GetField(o, t.path, t.component, t.field);
  const float now = v.is_number() ? v.get<float>() : t.min;
  Editor()->SetValue(s.selected, t.path, t.component, t.field, now + direction * (t.max - t.min) / 20.0f);
  Rebuild();
}

void EditorController::OnTuneUp() { Tune(1); }
void EditorController::OnTuneDown() { Tune(-1); }
// Asks for one more than the present ink; the screen is rebuilt only if the editor accepts the
// value.
void EditorController::OnInkUp() {
  if (Editor() && Editor()->SetStageValue("maxNodeCount", static_cast<float>(Editor()->document().ink() + 1)))
    Rebuild();
}
void EditorController::OnInkDown() {
  if (Editor() && Editor()->SetStageValue("maxNodeCount", static_cast<float>(Editor()->document().ink() - 1)))
    Rebuild();
}
void EditorController::OnColours() {
  // The stage's palette: a sky and a path colour that stands out from it, in turn.
  struct Palette {
    float sky[3], path[3];
  };
  static constexpr Palette kPalettes[] = {{{0.55f, 0.8f, 1.0f}, {1.0f, 0.3f, 0.75f}},
                                          {{0.98f, 0.85f, 0.6f}, {0.2f, 0.45f, 1.0f}},
                                          {{0.35f, 0.25f, 0.45f}, {1.0f, 0.85f, 0.2f}},
                                          {{0.75f, 0.9f, 0.75f}, {0.9f, 0.2f, 0.2f}}};
  EditorSession& s = EditorSession::Get();
  if (!Editor()) return;
  // The counter lives in the session, so the cycle goes on where it was when the controller is
  // recreated. The 4 must match the number of palettes.
  const Palette& p = kPalettes[s.palette++ % 4];
  Editor()->SetStageColour("sky", p.sky[0], p.sky[1], p.sky[2]);
  Editor()->SetStageColour("path", p.path[0], p.path[1], p.path[2]);
  Rebuild();
}

// Flips a flag that OnDrawGizmos reads on each draw, so no rebuild is needed.
void EditorController::OnStroke() {
  EditorSession::Get().showStroke = !EditorSession::Get().showStroke;
  UpdatePanel();
}
void EditorController::OnVehicle() {
  // The remainder wraps the type round: after 3 comes 0.
  if (Editor() &&
      Editor()->SetStageValue("vehicleType", static_cast<float>((Editor()->document().vehicleType() + 1) % 4)))
    Rebuild();
}

// Ties the "kind" key that EditorSceneText writes to the member; the two spellings must stay the
// same.
void PaletteButton::Fields(engine::FieldVisitor& v) { v("kind", kind); }

// Looks the controller up at each tap, so the button holds no pointer that could go stale.
void PaletteButton::OnTap() {
  if (EditorController* c = Live()) c->PlacePiece(kind);
}

void EditorReturn::OnTap() { EditorSession::Get().editRequested = true; }

// Has to run before a scene text naming these types is loaded, as the loader can create only
// components it knows.
void RegisterEditorComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<EditorController>();
  registry.Register<PaletteButton>();
  registry.Register<EditorReturn>();
  registry.Register<MyStagesPanel>();
  using C = EditorController;
  // These names are the part after "EditorController." in the buttons' click methods; a new button
  // needs an entry here as well. The lambda supplies the live controller as the target.
  for (auto [name, method] :
       std::initializer_list<std::pair<const char*, void (C::*)()>>{{"OnUndo", &C::OnUndo},
                                                                    {"OnRedo", &C::OnRedo},
                                                                    {"OnSave", &C::OnSave},
                                                                    {"OnPlay", &C::OnPlay},
                                                                    {"OnDelete", &C::OnDelete},
                                                                    {"OnTurn", &C::OnTurn},
                                                                    {"OnBigger", &C::OnBigger},
                                                                    {"OnSmaller", &C::OnSmaller},
                                                                    {"OnTuneUp", &C::OnTuneUp},
                                                                    {"OnTuneDown", &C::OnTuneDown},
                                                                    {"OnInkUp", &C::OnInkUp},
                                                                    {"OnInkDown", &C::OnInkDown},
                                                                    {"OnVehicle", &C::OnVehicle},
                                                                    {"OnStroke", &C::OnStroke},
                                                                    {"OnColours", &C::OnColours}})
    engine::Commands::RegisterMethod<C>(name, method, [] { return Live(); });
  // Registered without a lookup: many palette buttons exist at once, so taking the first one found
  // would place the wrong piece.
  engine::Commands::RegisterMethod<PaletteButton>("OnTap", &PaletteButton::OnTap);
  engine::Commands::RegisterMethod<EditorReturn>("OnTap", &EditorReturn::OnTap);
}

}  // namespace game
