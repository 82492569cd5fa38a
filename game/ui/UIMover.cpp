#include "game/ui/UIMover.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/base/LevelSignals.h"
#include "game/ui/CanvasVisibilityController.h"

namespace game {

void UIMover::Fields(engine::FieldVisitor& v) {
  v("UI_UpToDown", UI_UpToDown);
  v("UI_DownToUp", UI_DownToUp);
  v("UI_ScaleUPandDOWN", UI_ScaleUPandDOWN);
  v("TutorialHand", TutorialHand);
  v("tutorialCanvas", tutorialCanvas);
}

bool UIMover::Validate(std::string& error) {
  if (tutorialCanvas) return true;
  error = "UIMover: missing reference \"tutorialCanvas\" (the tutorial's CanvasVisibilityController)";
  return false;
}

void UIMover::Start() {
  if (engine::RectTransform* hand = TutorialHand.Get()) {
    // Endless back and forth: every other run plays backwards.
    engine::TweenLocalMoveX(hand->transform(), kSwingTo, kSwingTime)
        .From(kSwingFrom)
        .SetEase(engine::Ease::InOutCubic)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (LevelSignals* level = LevelSignals::instance().Get())
    level->StartButtonEvent.Subscribe(this, &UIMover::OnStartButtonPressed);
}

void UIMover::OnStartButtonPressed() {
  engine::GameObject* holder = engine::GameObject::Find("PathHolder");
  patholder = holder ? holder->transform() : nullptr;
  // Start without a drawn path (a test tool pressing it) has taught nothing yet: the hand stays.
  if (!patholder) return;
  if (CanvasVisibilityController* canvas = tutorialCanvas.Get()) canvas->Hide();
}

}  // namespace game
