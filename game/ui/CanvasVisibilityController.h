#pragma once
// Shows and hides a piece of the interface by easing its canvas group's opacity towards 0 or 1
// every frame. The piece takes touches only while it is fully visible.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class CanvasVisibilityController : public engine::MonoBehaviour {
  PF_COMPONENT(CanvasVisibilityController)

 public:
  /// Whether the piece starts invisible and untouchable (set per scene object).
  bool startHidden = false;

  /// Fade in: the opacity moves towards 1 over the next frames.
  void Show();
  /// Fade out: the opacity moves towards 0 over the next frames.
  void Hide();

  /// The opacity the group is moving towards: 0 or 1.
  float TargetAlpha() const { return targetAlpha; }
  /// The faded group (on this object or its children), or null.
  engine::CanvasGroup* Canvas() const { return canvas.Get(); }

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void LateUpdate() override;

  /// Opacity approach rate towards the target, per second (a full fade takes about 0.3 s).
  static constexpr float kFadeRate = 15.0f;
  /// The group takes touches only above this opacity.
  static constexpr float kTouchableAlpha = 0.99f;

 private:
  /// Within this of the target the opacity snaps onto it.
  static constexpr float kSnapDistance = 0.01f;

  void SetTouchable(bool touchable);

  engine::Ref<engine::CanvasGroup> canvas;
  float targetAlpha = 0.0f;
};

}  // namespace game
