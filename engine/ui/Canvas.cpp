/*
 * Keeps the current engine's list of enabled canvases and maps canvas units to screen pixels.
 * Enabling a canvas adds it to the list with a new sequence number, and disabling removes it.
 * RootSpace builds the coordinate space from the screen size and ScaleFactor, which relies on the
 * positive sizes that Validate demands.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIModule.h"

namespace engine {
namespace {
// The engine's enabled canvases, and the count of enables that orders canvases of equal sorting.
struct CanvasState {
  std::vector<Canvas*> enabled;
  // Only ever grows, so a canvas that is disabled and enabled again gets a higher number than
  // those already enabled.
  uint64_t sequence = 0;
};
CanvasState& State() { return EngineContext::Current().Get<CanvasState>(); }
std::vector<Canvas*>& EnabledList() { return State().enabled; }
}  // namespace

void Canvas::Fields(FieldVisitor& v) {
  v("sortingOrder", sortingOrder);
  v("scaleMode", scaleMode);
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("scaleFactor", scaleFactor);
}

bool Canvas::Validate(std::string& error) {
  if (scaleMode != CanvasScaleMode::ConstantPixelSize && scaleMode != CanvasScaleMode::ScaleWithScreenSize) {
    error = "scaleMode must be 0 (constant pixel size) or 1 (scale with screen size)";
    return false;
  }
  // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) {
    error = "referenceResolution must be positive on both axes";
    return false;
  }
  if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1)) {
    error = "matchWidthOrHeight must be between 0 and 1";
    return false;
  }
  if (!(scaleFactor > 0 && std::isfinite(scaleFactor))) {
    error = "scaleFactor must be a positive number";
    return false;
  }
  return true;
}

void Canvas::Awake() {}

void Canvas::OnEnable() {
  sequence_ = ++State().sequence;
  EnabledList().push_back(this);
}

void Canvas::OnDisable() {
  auto& list = EnabledList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// This is the live list: enabling or disabling a canvas while walking it invalidates iterators.
const std::vector<Canvas*>& Canvas::Enabled() { return EnabledList(); }

float Canvas::ScaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
  // s = 2^lerp(log2(w / refW), log2(h / refH), match): a blend that treats halving and doubling alike.
  const float w = static_cast<float>(UI::screenWidth()), h = static_cast<float>(UI::screenHeight());
  // On a screen twice the reference width and half its height, the logs are 1 and -1; a match of
  // 0.5 gives 2^0 = 1, where averaging the plain ratios would give 1.25.
  const float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

UiSpace Canvas::RootSpace() const {
  const float w = static_cast<float>(UI::screenWidth()), h = static_cast<float>(UI::screenHeight());
  const float s = ScaleFactor();
  UiSpace space;
  space.origin = {w * 0.5f, h * 0.5f};
  space.scale = {s, s};
  // The rect is in canvas units around the screen centre: 1920x1080 pixels at scale 2 give
  // -480..480 by -270..270, and multiplying by the scale covers the screen again.
  space.rect = {-w * 0.5f / s, -h * 0.5f / s, w * 0.5f / s, h * 0.5f / s};
  return space;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace engine
