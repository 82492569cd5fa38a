#include "game/camera/StageView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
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

// The win is framed faster than the ride is followed: a thrown rider is quick, and the beat short.
constexpr float kWinDampingShare = 0.4f;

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

ViewFit FitRegionAtLeast(Vector2 regionMin, Vector2 regionMax, float distance, const ViewportBands& s,
                         float minFieldOfView) {
  const float minHalf = distance * std::tan(std::clamp(minFieldOfView, 1.0f, 170.0f) * 0.5f * kDegToRad);
  return FitInFreePart(regionMin, regionMax, distance, s, minHalf);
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

ViewportBands DrawingView::Bands() const {
  using engine::Screen;
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  ViewportBands bands;
  bands.width = static_cast<float>(std::max(1, Screen::width()));
  bands.height = static_cast<float>(std::max(1, Screen::height()));
  bands.left = static_cast<float>(Screen::safeLeft());
  bands.right = static_cast<float>(Screen::safeRight());
  bands.top = static_cast<float>(Screen::safeTop());
  bands.bottom = static_cast<float>(Screen::safeBottom());
  if (WideLayout(bands.width, bands.height)) {
    bands.top += wideTopBand * scale;
    bands.bottom += wideBottomBand * scale;
    bands.left += wideLeftBand * scale;
    bands.right += wideRightBand * scale;
  } else {
    bands.top += topBand * scale;
    bands.bottom += bottomBand * scale;
  }
  return bands;
}

ViewFit DrawingView::Fit() const {
  const ViewportBands bands = Bands();
  const Vector2 at{home.x, home.y};
  if (WideLayout(bands.width, bands.height)) {
    const Vector2 lo = at + ownFrameMin, hi = at + ownFrameMax;
    return FitRegionTightly({std::min(regionMin.x, lo.x), std::min(regionMin.y, lo.y)},
                            {std::max(regionMax.x, hi.x), std::max(regionMax.y, hi.y)}, planeDistance, bands);
  }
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
  v("winPadding", winPadding);
  v("winReach", winReach);
}

bool RideCamera::Validate(std::string& error) {
  if (!drawingView) {
    error = "RideCamera: drawingView must name the drawing view's DrawingView";
    return false;
  }
  const float values[] = {lead, lift, margin, damping, winPadding, winReach};
  for (float f : values)
    if (!engine::Mathf::IsFinite(f)) {
      error = "RideCamera: lead, lift, margin, damping, winPadding and winReach must be finite numbers";
      return false;
    }
  if (margin < 0.0f || damping < 0.0f || winPadding < 0.0f || winReach < 0.0f) {
    error = "RideCamera: margin, winPadding, winReach (world units) and damping (seconds) cannot be negative";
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
  if (FinishSignals* finish = FinishSignals::instance().Get()) {
    finish->OnFinishEvent.Subscribe(this, &RideCamera::OnWin);
    // What the finish draws (the flag and its pole), taken once: it does not move.
    std::vector<engine::MeshRenderer*> renderers;
    finish->gameObject()->GetComponentsInChildren(renderers);
    for (const engine::MeshRenderer* r : renderers) {
      const engine::Bounds b = r->bounds();
      const Vector2 lo{b.center.x - b.extents.x, b.center.y - b.extents.y};
      const Vector2 hi{b.center.x + b.extents.x, b.center.y + b.extents.y};
      finishMin_ = hasFinish_ ? Vector2{std::min(finishMin_.x, lo.x), std::min(finishMin_.y, lo.y)} : lo;
      finishMax_ = hasFinish_ ? Vector2{std::max(finishMax_.x, hi.x), std::max(finishMax_.y, hi.y)} : hi;
      hasFinish_ = true;
    }
  }
}

ViewFit RideCamera::WinFit(const DrawingView& view, float fieldOfView, const engine::Transform& target) const {
  // A rider gone over an edge is followed only so far: the win is the finish and the rider near
  // it, not a fall into the void.
  Vector3 r = target.position();
  r.x = std::clamp(r.x, view.regionMin.x - winReach, view.regionMax.x + winReach);
  r.y = std::clamp(r.y, view.regionMin.y - 2.0f * margin, view.regionMax.y + winReach);
  Vector2 lo{r.x - winPadding, r.y - winPadding}, hi{r.x + winPadding, r.y + winPadding};
  if (hasFinish_) {
    lo = {std::min(lo.x, finishMin_.x - winPadding * 0.5f), std::min(lo.y, finishMin_.y)};
    hi = {std::max(hi.x, finishMax_.x + winPadding * 0.5f), std::max(hi.y, finishMax_.y + winPadding * 0.5f)};
  }
  ViewportBands bands = view.Bands();
  const ScreenWindow w = CameraCues::stageWindow();
  if (!w.empty()) {
    // The panel's window: everything around it is taken.
    bands.left = std::max(0.0f, w.x0);
    bands.bottom = std::max(0.0f, w.y0);
    bands.right = std::max(0.0f, bands.width - w.x1);
    bands.top = std::max(0.0f, bands.height - w.y1);
  }
  return FitRegionAtLeast(lo, hi, view.planeDistance, bands, fieldOfView);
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
  const float dt = engine::Time::deltaTime();
  float wantedFov = fieldOfView;
  if (!started) {
    base = view->transform()->position();
  } else if (const engine::Transform* target = rider.Get(); won_ && target) {
    // The win is seen whatever came before it (a thrown rider's crash holds the framing).
    const ViewFit fit = WinFit(*view, fieldOfView, *target);
    if (engine::Mathf::IsFinite(fit.center.x) && engine::Mathf::IsFinite(fit.center.y) &&
        engine::Mathf::IsFinite(fit.fieldOfView)) {
      base = base + (Vector3(fit.center.x, fit.center.y, base.z) - base) * DampFactor(damping * kWinDampingShare, dt);
      wantedFov = fit.fieldOfView;
    }
  } else if (!CameraCues::framingHeld()) {
    // A crash holds the framing where it is, so the player sees what happened.
    if (const engine::Transform* target = rider.Get()) {
      const Vector3 wanted = Wanted(*view, fieldOfView, *target);
      if (engine::Mathf::IsFinite(wanted.x) && engine::Mathf::IsFinite(wanted.y))
        base = base + (wanted - base) * DampFactor(damping, dt);
    }
  }
  // The lens follows as the position does (at once before the first frame and before Start).
  fieldOfView_ = fieldOfView_ <= 0.0f || !started
                     ? wantedFov
                     : fieldOfView_ + (wantedFov - fieldOfView_) * DampFactor(damping * kWinDampingShare, dt);
  if (!won_) fieldOfView_ = fieldOfView;
  if (engine::VirtualCamera* vc = cam.Get()) vc->fieldOfView = fieldOfView_;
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
