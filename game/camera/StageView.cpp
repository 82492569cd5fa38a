#include "game/camera/StageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "game/base/CameraCues.h"
#include "game/base/LevelSignals.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kDegToRad = 0.0174532925f;
// A band may take at most this share of the half screen: a tiny window still shows something.
constexpr float kMaxBandShare = 0.9f;

// Half the visible height at the plane needed so that an edge `extent` units from the centre shows
// inside the half screen `halfPixels` less `bandPixels`:
//   pixel offset = extent / halfHeight · halfPixels ≤ halfPixels − band
//   ⇒ halfHeight ≥ extent / (1 − band / halfPixels).
float HalfHeightFor(float extent, float halfPixels, float bandPixels) {
  if (extent <= 0.0f) return 0.0f;
  const float share = std::min(bandPixels / halfPixels, kMaxBandShare);
  return extent / (1.0f - share);
}

bool Finite(Vector2 v) { return engine::Mathf::IsFinite(v.x) && engine::Mathf::IsFinite(v.y); }

// Damping as in the virtual cameras: 95% of the gap in `seconds`.
float DampFactor(float seconds, float dt) { return seconds <= 0.0f ? 1.0f : 1.0f - std::exp(-3.0f * dt / seconds); }

// A height H of the region over the free pixels F of the screen's P needs a half height of
// H/2 · P/F at the plane, and the same across with the aspect; never less than `minHalf`.
ViewFit FitInFreePart(Vector2 regionMin, Vector2 regionMax, float distance, const ViewportBands& s, float minHalf) {
  const float halfW = s.width * 0.5f, halfH = s.height * 0.5f;
  const float aspect = s.width / s.height;
  const float freeW = std::max(s.width - s.left - s.right, s.width * (1.0f - kMaxBandShare));
  const float freeH = std::max(s.height - s.top - s.bottom, s.height * (1.0f - kMaxBandShare));
  float half = (regionMax.y - regionMin.y) * 0.5f * s.height / freeH;
  half = std::max(half, (regionMax.x - regionMin.x) * 0.5f * s.width / freeW / aspect);
  half = std::max(half, minHalf);
  // The free part's middle sits this far from the screen's middle, in pixels; in world units at
  // the plane that is pixels / half-screen-pixels · half extent.
  const float offX = (s.left + freeW * 0.5f) - halfW, offY = (s.bottom + freeH * 0.5f) - halfH;
  const Vector2 mid = (regionMin + regionMax) * 0.5f;
  ViewFit fit;
  fit.fieldOfView = std::min(2.0f * std::atan(half / distance) * kRadToDeg, 170.0f);
  fit.center = {mid.x - offX / halfW * half * aspect, mid.y - offY / halfH * half};
  return fit;
}

// The track-plane rectangle a view shows in the free part of the screen.
void FreeSpan(const ViewFit& f, float distance, const ViewportBands& s, Vector2& lo, Vector2& hi) {
  const float halfH = distance * std::tan(f.fieldOfView * 0.5f * kDegToRad);
  const float halfW = halfH * s.width / s.height;
  lo = {f.center.x + (s.left / (s.width * 0.5f) - 1.0f) * halfW,
        f.center.y + (s.bottom / (s.height * 0.5f) - 1.0f) * halfH};
  hi = {f.center.x + (1.0f - s.right / (s.width * 0.5f)) * halfW,
        f.center.y + (1.0f - s.top / (s.height * 0.5f)) * halfH};
}

// Along one axis: how far `by` to slide a view showing vlo..vhi so that the frame flo..fhi shows
// too while the region rlo..rhi stays shown; false when no slide does.
bool Slide(float flo, float fhi, float rlo, float rhi, float vlo, float vhi, float& by) {
  constexpr float kSlack = 1e-4f;  // the field of view's round trip through degrees
  by = 0.0f;
  if (fhi > vhi) by = fhi - vhi;
  if (flo < vlo) {
    if (by > 0.0f) return false;
    by = flo - vlo;
  }
  return rlo >= vlo + by - kSlack && rhi <= vhi + by + kSlack && flo >= vlo + by - kSlack && fhi <= vhi + by + kSlack;
}

}  // namespace

ViewFit FitDrawingView(Vector2 regionMin, Vector2 regionMax, Vector2 home, float distance, const ViewportBands& s,
                       float minFieldOfView) {
  return FitDrawingView(regionMin, regionMax, regionMin, regionMax, home, distance, s, minFieldOfView);
}

ViewFit FitDrawingView(Vector2 regionMin, Vector2 regionMax, Vector2 frameMin, Vector2 frameMax, Vector2 home,
                       float distance, const ViewportBands& s, float minFieldOfView) {
  const float halfW = s.width * 0.5f, halfH = s.height * 0.5f;
  const float aspect = s.width / s.height;
  const float own = distance * std::tan(minFieldOfView * 0.5f * kDegToRad);  // half height at the plane
  float need = HalfHeightFor(regionMax.y - home.y, halfH, s.top);
  need = std::max(need, HalfHeightFor(home.y - regionMin.y, halfH, s.bottom));
  // Sideways the half width is the half height times the aspect.
  need = std::max(need, HalfHeightFor(regionMax.x - home.x, halfW, s.right) / aspect);
  need = std::max(need, HalfHeightFor(home.x - regionMin.x, halfW, s.left) / aspect);
  // The stage's own view when the region fits it, exactly: a screen the stage was laid out for
  // must map fingers to the same points as ever.
  if (need <= own) return {minFieldOfView, home};

  // Otherwise the region is centred in the screen's free part and the view widened until it fits;
  // then the frame is brought in by sliding the view where there is room, else by widening it
  // until both fit.
  ViewFit fit = FitInFreePart(regionMin, regionMax, distance, s, own);
  Vector2 lo, hi, by;
  FreeSpan(fit, distance, s, lo, hi);
  if (Slide(frameMin.x, frameMax.x, regionMin.x, regionMax.x, lo.x, hi.x, by.x) &&
      Slide(frameMin.y, frameMax.y, regionMin.y, regionMax.y, lo.y, hi.y, by.y)) {
    fit.center = fit.center + by;
    return fit;
  }
  return FitInFreePart({std::min(regionMin.x, frameMin.x), std::min(regionMin.y, frameMin.y)},
                       {std::max(regionMax.x, frameMax.x), std::max(regionMax.y, frameMax.y)}, distance, s, own);
}

ViewFit FitRegionTightly(Vector2 regionMin, Vector2 regionMax, float distance, const ViewportBands& s) {
  return FitInFreePart(regionMin, regionMax, distance, s, 0.0f);
}

// ---- DrawingView ----

void DrawingView::Fields(engine::FieldVisitor& v) {
  v("regionMin", regionMin);
  v("regionMax", regionMax);
  v("planeDistance", planeDistance);
  v("minFieldOfView", minFieldOfView);
  v("topBand", topBand);
  v("bottomBand", bottomBand);
  v("wideTopBand", wideTopBand);
  v("wideLeftBand", wideLeftBand);
  v("wideRightBand", wideRightBand);
  v("wideBottomBand", wideBottomBand);
  v("ownFrameMin", ownFrameMin);
  v("ownFrameMax", ownFrameMax);
  v("canvas", canvas);
}

bool DrawingView::Validate(std::string& error) {
  if (!Finite(regionMin) || !Finite(regionMax) || !(regionMin.x < regionMax.x && regionMin.y < regionMax.y)) {
    error = "DrawingView: regionMin must lie below and left of regionMax, as finite numbers";
    return false;
  }
  if (!(planeDistance > 0.0f) || !engine::Mathf::IsFinite(planeDistance)) {
    error = "DrawingView: planeDistance must be a positive number of world units";
    return false;
  }
  if (!(minFieldOfView > 0.0f && minFieldOfView < 170.0f)) {
    error = "DrawingView: minFieldOfView must lie between 0 and 170 degrees";
    return false;
  }
  if (!(topBand >= 0.0f && bottomBand >= 0.0f && wideLeftBand >= 0.0f && wideRightBand >= 0.0f && wideTopBand >= 0.0f &&
        wideBottomBand >= 0.0f)) {
    error = "DrawingView: its bands (topBand, bottomBand and the wide ones) are reference pixels, 0 or more";
    return false;
  }
  if (!Finite(ownFrameMin) || !Finite(ownFrameMax) ||
      !(ownFrameMin.x < ownFrameMax.x && ownFrameMin.y < ownFrameMax.y)) {
    error = "DrawingView: ownFrameMin must lie below and left of ownFrameMax, as finite numbers";
    return false;
  }
  return true;
}

ViewFit DrawingView::Fit() const {
  using engine::Screen;
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  ViewportBands bands;
  bands.width = static_cast<float>(std::max(1, Screen::width()));
  bands.height = static_cast<float>(std::max(1, Screen::height()));
  bands.left = static_cast<float>(Screen::safeLeft());
  bands.right = static_cast<float>(Screen::safeRight());
  bands.top = static_cast<float>(Screen::safeTop());
  bands.bottom = static_cast<float>(Screen::safeBottom());
  const Vector2 at{home.x, home.y};
  if (WideLayout(bands.width, bands.height)) {
    bands.top += wideTopBand * scale;
    bands.bottom += wideBottomBand * scale;
    bands.left += wideLeftBand * scale;
    bands.right += wideRightBand * scale;
    const Vector2 lo = at + ownFrameMin, hi = at + ownFrameMax;
    return FitRegionTightly({std::min(regionMin.x, lo.x), std::min(regionMin.y, lo.y)},
                            {std::max(regionMax.x, hi.x), std::max(regionMax.y, hi.y)}, planeDistance, bands);
  }
  bands.top += topBand * scale;
  bands.bottom += bottomBand * scale;
  // The frame is brought in only on screens wider than the stages' own 9:16 (tablets), where the
  // UI's bands take more of the height; on 9:16 and narrower the fit is the one the stages'
  // winning scripts were made on.
  if (bands.width * 16.0f <= bands.height * 9.0f)
    return FitDrawingView(regionMin, regionMax, at, planeDistance, bands, minFieldOfView);
  return FitDrawingView(regionMin, regionMax, at + ownFrameMin, at + ownFrameMax, at, planeDistance, bands,
                        minFieldOfView);
}

float DrawingView::FittedFieldOfView() const { return Fit().fieldOfView; }

void DrawingView::Awake() {
  home = transform()->position();
  Apply();
}

// Every frame: a window may change size or turn at any time.
void DrawingView::Update() { Apply(); }

void DrawingView::Apply() {
  const ViewFit fit = Fit();
  if (auto* cam = GetComponent<engine::VirtualCamera>()) cam->fieldOfView = fit.fieldOfView;
  transform()->SetPosition({fit.center.x, fit.center.y, home.z});
}

// ---- RideCamera ----

void RideCamera::Fields(engine::FieldVisitor& v) {
  v("drawingView", drawingView);
  v("lead", lead);
  v("lift", lift);
  v("margin", margin);
  v("damping", damping);
}

bool RideCamera::Validate(std::string& error) {
  if (!drawingView) {
    error = "RideCamera: drawingView must name the drawing view's DrawingView";
    return false;
  }
  const float values[] = {lead, lift, margin, damping};
  for (float f : values)
    if (!engine::Mathf::IsFinite(f)) {
      error = "RideCamera: lead, lift, margin and damping must be finite numbers";
      return false;
    }
  if (margin < 0.0f || damping < 0.0f) {
    error = "RideCamera: margin (world units) and damping (seconds) cannot be negative";
    return false;
  }
  return true;
}

void RideCamera::Awake() {
  CameraCues::Reset();  // a new stage: nothing held, nothing shaking
  cam = GetComponent<engine::VirtualCamera>();
  if (engine::VirtualCamera* vc = cam.Get()) {
    // This component moves the camera itself; the virtual camera keeps only the aim and the lens.
    rider = vc->follow;
    vc->follow.Reset();
  }
  if (DrawingView* view = drawingView.Get()) transform()->SetPosition(view->transform()->position());
  base = transform()->position();
}

void RideCamera::Start() {
  if (LevelSignals* level = LevelSignals::instance().Get())
    level->StartButtonEvent.Subscribe(this, &RideCamera::OnStart);
}

Vector3 RideCamera::Wanted(const DrawingView& view, float fieldOfView, const engine::Transform& target) const {
  const Vector3 home = view.transform()->position();
  const float halfH = view.planeDistance * std::tan(fieldOfView * 0.5f * kDegToRad);
  const float halfW =
      halfH * static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, engine::Screen::height()));
  // Ahead of the rider, never back past the drawing view, and never so far that the view leaves
  // the region by more than the margin (the stage ends there).
  const float xMax = std::max(home.x, view.regionMax.x + margin - halfW);
  const Vector3 r = target.position();
  Vector3 p = home;
  p.x = std::clamp(r.x + lead, home.x, xMax);
  // Up with a jump, down a slope, but not into a pit: at most the margin from the drawing view.
  p.y = std::clamp(r.y + lift, home.y - margin, home.y + margin);
  return p;
}

void RideCamera::Update() {
  DrawingView* view = drawingView.Get();
  if (!view) return;
  // The fit is worked out once a frame: the lens and the framing below both use it.
  const float fieldOfView = view->FittedFieldOfView();
  if (engine::VirtualCamera* vc = cam.Get()) vc->fieldOfView = fieldOfView;
  const float dt = engine::Time::deltaTime();
  if (!started) {
    base = view->transform()->position();
  } else if (!CameraCues::framingHeld()) {
    // A crash holds the framing where it is, so the player sees what happened.
    if (const engine::Transform* target = rider.Get()) {
      const Vector3 wanted = Wanted(*view, fieldOfView, *target);
      if (engine::Mathf::IsFinite(wanted.x) && engine::Mathf::IsFinite(wanted.y))
        base = base + (wanted - base) * DampFactor(damping, dt);
    }
  }
  const float shake = CameraCues::AdvanceShake(dt);
  Vector3 offset;
  if (shake > 0.0f) {
    shakeTime += dt;
    // Two unrelated frequencies, so the wobble does not trace a line.
    offset = Vector3(std::sin(shakeTime * 53.0f), std::sin(shakeTime * 71.0f + 1.3f), 0.0f) * shake;
  }
  transform()->SetPosition(base + offset);
}

}  // namespace game
