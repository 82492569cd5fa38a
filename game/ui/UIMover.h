#pragma once
// The tutorial hand: swings a hand image left and right across the screen, from the first frame
// until the player presses Start with a drawn path, then fades the tutorial away.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class CanvasVisibilityController;

class UIMover : public engine::MonoBehaviour {
  PF_COMPONENT(UIMover)

 public:
  engine::Ref<engine::RectTransform> UI_UpToDown;          ///< kept for the scenes; not animated here
  engine::Ref<engine::RectTransform> UI_DownToUp;          ///< kept for the scenes; not animated here
  engine::Ref<engine::RectTransform> UI_ScaleUPandDOWN;    ///< kept for the scenes; not animated here
  engine::Ref<engine::RectTransform> TutorialHand;         ///< the hand that swings (optional)
  engine::Ref<CanvasVisibilityController> tutorialCanvas;  ///< the tutorial's fading group

  /// The hand swings between these local x positions (reference px of its parent).
  static constexpr float kSwingFrom = -250.0f;
  static constexpr float kSwingTo = 250.0f;
  /// Seconds for one sweep from one side to the other.
  static constexpr float kSwingTime = 0.75f;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;

 private:
  void OnStartButtonPressed();

  engine::Ref<engine::Transform> patholder;  // the drawn path's holder, once found
};

}  // namespace game
