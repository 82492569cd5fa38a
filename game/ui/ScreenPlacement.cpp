/*
 * Both components measure the screen anew each frame and adjust the RectTransform on their own
 * object. LandscapePlacement swaps between two complete placements and writes only when the layout
 * changes; TrackPlanePin corrects the anchored position by the remaining gap between the element
 * and its projected world point. AddAnchoredRect is a separate helper for interface built in code.
 */
#include "game/ui/ScreenPlacement.h"

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/StageView.h"

namespace game {

engine::RectTransform* AddAnchoredRect(engine::GameObject* go, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = engine::Vector2(0.0f, 0.0f);
  return rt;
}

using engine::RectTransform;
using engine::Vector2;

// ---- LandscapePlacement ----

void LandscapePlacement::Fields(engine::FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
}

bool LandscapePlacement::Validate(std::string& error) {
  if (!GetComponent<RectTransform>()) {
    error = "LandscapePlacement: needs a RectTransform on the same object to place";
    return false;
  }
  // Equal anchors pass, as for an element of fixed size. The negated form also refuses NaN, for
  // which every comparison is false.
  if (!(anchorMin.x <= anchorMax.x && anchorMin.y <= anchorMax.y)) {
    error = "LandscapePlacement: anchorMin must lie below and left of anchorMax";
    return false;
  }
  return true;
}

LandscapePlacement::Placement LandscapePlacement::Read(const RectTransform& rt) {
  // The five values share one type and are filled by position, here and in Apply, so reordering
  // Placement's members would still compile but mix them up.
  return {rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta};
}

void LandscapePlacement::Write(RectTransform& rt, const Placement& p) {
  rt.anchorMin = p.anchorMin;
  rt.anchorMax = p.anchorMax;
  rt.pivot = p.pivot;
  rt.anchoredPosition = p.anchoredPosition;
  rt.sizeDelta = p.sizeDelta;
}

void LandscapePlacement::Awake() {
  // The element's own placement must be read before Apply, which may overwrite it at once on a
  // wide screen; there would be nothing to go back to.
  if (const RectTransform* rt = GetComponent<RectTransform>()) own = Read(*rt);
  Apply();
}

void LandscapePlacement::Update() { Apply(); }

// wide starts false, so on a screen that is not wide the first call writes nothing and the element
// stays as it was given. Returning from wide restores what Awake read, not later edits.
void LandscapePlacement::Apply() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const bool now =
      WideLayout(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  if (now == wide) return;  // written once per change, so nothing else's edits are undone every frame
  wide = now;
  Write(*rt, wide ? Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta} : own);
}

// ---- TrackPlanePin ----

void TrackPlanePin::Fields(engine::FieldVisitor& v) { v("point", point); }

bool TrackPlanePin::Validate(std::string& error) {
  if (!GetComponent<RectTransform>()) {
    error = "TrackPlanePin: needs a RectTransform on the same object to move";
    return false;
  }
  if (!engine::Mathf::IsFinite(point.x) || !engine::Mathf::IsFinite(point.y) || !engine::Mathf::IsFinite(point.z)) {
    error = "TrackPlanePin: point must be a finite world position";
    return false;
  }
  return true;
}

void TrackPlanePin::Start() { Apply(); }

// After the cameras have moved this frame.
void TrackPlanePin::LateUpdate() { Apply(); }

// This works by correction, not from scratch: it measures where the element is now and adds the
// difference. With a gap of 30 pixels and a scale of 2, the anchored position moves by 15. Once
// the element is on the point, the gap is zero and further calls change nothing.
void TrackPlanePin::Apply() {
  RectTransform* rt = GetComponent<RectTransform>();
  const engine::Camera* cam = engine::Camera::main();
  if (!rt || !cam) return;
  const engine::Vector3 s = cam->WorldToScreenPoint(point);
  // Written as a negation so that a NaN depth is refused too; the element then keeps its last
  // position.
  if (!(s.z > 0.0f) || !engine::Mathf::IsFinite(s.x) || !engine::Mathf::IsFinite(s.y)) return;  // behind the camera
  // The layout is linear in the anchored position: move it by the pixel gap over the scale.
  const engine::UiSpace space = rt->ComputeSpace();
  // A zero scale would make the divisions below infinite or NaN, and adding that would spoil the
  // position for later frames as well.
  if (space.scale.x == 0.0f || space.scale.y == 0.0f) return;
  rt->anchoredPosition.x += (s.x - space.origin.x) / space.scale.x;
  rt->anchoredPosition.y += (s.y - space.origin.y) / space.scale.y;
}

}  // namespace game
