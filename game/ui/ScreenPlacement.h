#pragma once
// Where pieces of the interface stand on screens of other shapes than the portrait phone the
// layout was made for.
//
// LandscapePlacement: a second placement of an element (anchors, pivot, position and size) that
// holds on a wide screen (WideLayout, the same rule the drawing view's bands follow); on any other
// screen the element keeps the placement its RectTransform was given. Checked every frame, as a
// window may be turned or resized at any time.
//
// TrackPlanePin: keeps an element's pivot over a point of the world as the main camera sees it,
// so a hint about the track (the tutorial's hand along the gap) stays on the track whichever way
// the drawing view frames the stage.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class RectTransform;
}

namespace game {

/// Adds to `go` (built in code: a grid's card, its label) a RectTransform spanning its anchors,
/// from `anchorMin` to `anchorMax` of the parent, with no size of its own.
engine::RectTransform* AddAnchoredRect(engine::GameObject* go, engine::Vector2 anchorMin, engine::Vector2 anchorMax);

class LandscapePlacement final : public engine::MonoBehaviour {
  PF_COMPONENT(LandscapePlacement)

 public:
  // The placement on a wide screen, as in RectTransform (reference pixels).
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 anchoredPosition;
  engine::Vector2 sizeDelta{100.0f, 100.0f};

  /// Whether the wide placement is the one in force.
  bool Wide() const { return wide; }

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Update() override;

 private:
  struct Placement {
    engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  void Apply();
  static Placement Read(const engine::RectTransform& rt);
  static void Write(engine::RectTransform& rt, const Placement& p);

  Placement own{};  // the RectTransform's placement, for the other screens
  bool wide = false;
};

class TrackPlanePin final : public engine::MonoBehaviour {
  PF_COMPONENT(TrackPlanePin)

 public:
  engine::Vector3 point;  ///< world point the element's pivot stays over

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
};

}  // namespace game
