/*
 * Show and Hide only choose a target; LateUpdate moves the group's opacity towards it and sets
 * touchability from the opacity reached, so a piece told to hide stops taking touches once it has
 * faded to 0.99 or below. Awake finds the group, without which no frame does anything.
 */
#include "game/ui/CanvasVisibilityController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "game/toolkit/KavriUtilities.h"

namespace game {

void CanvasVisibilityController::Fields(engine::FieldVisitor& v) {
  v("startHidden", startHidden);
  v("canvas", canvas);
  v("targetAlpha", targetAlpha);
}

void CanvasVisibilityController::Awake() {
  canvas = GetComponentInChildren<engine::CanvasGroup>();
  if (!canvas) return;  // a scene error: the piece has nothing to fade
  targetAlpha = startHidden ? 0.0f : 1.0f;
  canvas->alpha = targetAlpha;
  SetTouchable(!startHidden);
}

void CanvasVisibilityController::Show() { targetAlpha = 1.0f; }

void CanvasVisibilityController::Hide() { targetAlpha = 0.0f; }

void CanvasVisibilityController::LateUpdate() {
  if (!canvas) return;
  // Exponential approach: the remaining distance shrinks by e^(−15·dt) per frame.
  float a = KavriUtilities::Decay(canvas->alpha, targetAlpha, kFadeRate, engine::Time::deltaTime());
  // The approach by itself only gets nearer: 0.992 on the way to 1 becomes exactly 1 here.
  if (engine::Mathf::Abs(a - targetAlpha) < kSnapDistance) a = targetAlpha;
  canvas->alpha = a;
  SetTouchable(a > kTouchableAlpha);
}

void CanvasVisibilityController::SetTouchable(bool touchable) {
  canvas->interactable = touchable;
  canvas->blocksRaycasts = touchable;
}

}  // namespace game
