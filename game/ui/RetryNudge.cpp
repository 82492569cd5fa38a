/*
 * Show and Hide switch the hint and the showing flag together, and LateUpdate scales the button
 * while that flag is set.
 */
#include "game/ui/RetryNudge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace game {

void RetryNudge::Fields(engine::FieldVisitor& v) {
  v("hint", hint);
  v("showing", showing);
}

void RetryNudge::Awake() {
  if (engine::GameObject* h = hint.Get()) h->SetActive(showing);
}

void RetryNudge::Show() {
  if (showing) return;
  showing = true;
  // From phase 0 the pulse starts at scale 1, without a jump.
  phase = 0.0f;
  if (engine::GameObject* h = hint.Get()) h->SetActive(true);
}

void RetryNudge::Hide() {
  if (!showing) return;
  showing = false;
  // LateUpdate stops writing once showing is false, so the scale would stay wherever the beat was.
  transform()->SetLocalScale(engine::Vector3::one());
  if (engine::GameObject* h = hint.Get()) h->SetActive(false);
}

void RetryNudge::LateUpdate() {
  if (!showing) return;
  phase += engine::Time::deltaTime();
  // A beat, not a wobble: sin² rises and falls once per beat and never shrinks the button.
  const float s = engine::Mathf::Sin(engine::Mathf::PI * kPulseRate * phase);
  // A beat lasts 1 / 1.5 = 0.67 s and peaks halfway, at 1.18.
  const float scale = 1.0f + kPulseScale * s * s;
  transform()->SetLocalScale({scale, scale, 1.0f});
}

}  // namespace game
