#pragma once
// The editor's screen: the stage's pieces as the view of its document (rebuilt after every
// command), the overlay of what the physics sees with the warnings, and the stage maker's hands on
// it. One finger (or the mouse) selects a piece and drags it, two fingers pan and pinch the view;
// the buttons place pieces from the palette, turn, size, tune, delete, undo, redo, save and play.
// Keys: Backspace deletes, Ctrl+Z undoes, Ctrl+Shift+Z redoes, Space plays, arrows pan, +/- zoom
// (the = and - keys' places: Q and E).
//
// The scene it stands in is made by EditorScene() from the document; the session (EditorSession)
// outlives it, so a play and the way back find the editor where it was.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/render/Gizmos.h"

namespace engine {
class GameObject;
}

namespace game {

class EditorController final : public engine::MonoBehaviour, public engine::GizmoDrawer {
  PF_COMPONENT(EditorController)

 public:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDrawGizmos() override;

  // The buttons.
  void OnUndo();
  void OnRedo();
  void OnSave();
  void OnPlay();
  void OnDelete();
  void OnTurn();
  void OnBigger();
  void OnSmaller();
  void OnTuneUp();
  void OnTuneDown();
  void OnInkUp();
  void OnInkDown();
  void OnVehicle();
  /// Shows or hides the win rate's first winning stroke, faintly.
  void OnStroke();
  /// The stage's next palette (sky and path colours).
  void OnColours();

  /// Places a palette piece in the middle of the view and selects it.
  void PlacePiece(const std::string& kind);
  /// Rebuilds the view of the document (the pieces) and the panel's text.
  void Rebuild();
  /// The point of the track plane (z = 0) under a screen pixel (origin bottom-left).
  engine::Vector2 PlanePoint(engine::Vector2 pixel) const;
  /// The topmost piece whose footprint holds `p`, −1 none.
  int PieceAt(engine::Vector2 p) const;

 private:
  void Tune(float direction);
  void UpdatePanel();
  void ApplyView();
  void Drag();
  std::vector<engine::Ref<engine::GameObject>> pieces_;  // the view's roots, one per document piece
  int dragFinger_ = -1;
  engine::Vector2 grabOffset_;  // from the finger's plane point to the piece's position
  bool dragged_ = false;
  float pinchDistance_ = 0;  // pixels between two fingers at the last step; 0: no pinch
  engine::Vector2 pinchCentre_;
  int panelFrames_ = 0;
};

/// A palette button: places a piece of its `kind`.
class PaletteButton final : public engine::MonoBehaviour {
  PF_COMPONENT(PaletteButton)

 public:
  std::string kind;  ///< a PiecePalette kind's name
  void Fields(engine::FieldVisitor& v) override;
  void OnTap();
};

/// The button a play-test shows over the stage: back to the editor, where it was.
class EditorReturn final : public engine::MonoBehaviour {
  PF_COMPONENT(EditorReturn)

 public:
  void OnTap();
};

/// The editor's scene as scene-file text: its camera, light, interface and controller (the
/// pieces are added by the controller), for a screen of `width` by `height` pixels.
std::string EditorSceneText(int width, int height);
/// The scene text added over a play-test: a button back to the editor.
std::string EditorReturnText();

void RegisterEditorComponents();

}  // namespace game
