#pragma once
// How a stage is framed on whatever screen it gets.
//
// DrawingView (on the drawing view's virtual camera): the stage declares the region of the track
// plane that must be seen while drawing. Where the stage's own view (its camera place and field
// of view) shows the region between the UI bands and the safe edges, that view is kept exactly, so
// a screen the stage was laid out for sees it as laid out. Elsewhere the camera centres the region
// in the free part of the screen and widens its vertical field of view until it fits, by width on
// a narrow portrait screen and by height on a landscape one. On a wide screen (WideLayout) the UI
// moves into columns at the sides (see the wide bands), and the region is fitted tightly into the
// middle, zooming in past the stage's own view, so that a landscape screen shows the stage large rather than a small
// portrait picture. The camera only slides in its own plane: the stroke plane stays `planeDistance` in front of it, so
// drawing and physics do not change.
//
// RideCamera (on the ride view's virtual camera): shows the drawing view until Start, then
// follows the rider with a lead towards what it is about to meet, without leaving the stage's
// region by more than `margin`; it holds still once the stage is lost, and shakes when asked.
// Once the stage is won it frames the rider and the finish together in the free part of the
// screen (the screen less the HUD's bands during the win's beat, then the window the win panel
// leaves), widening the view when they are far apart: a rider thrown past the flag stays seen.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Canvas;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

/// The screen in pixels with the bands that must stay clear of the region.
struct ViewportBands {
  float width = 1080, height = 1920;               ///< pixels
  float left = 0, right = 0, top = 0, bottom = 0;  ///< pixels kept clear at each edge
};

struct ViewFit {
  float fieldOfView = 60.0f;  ///< vertical, degrees
  engine::Vector2 center;     ///< the camera's x and y, track plane units
};

/// The view that shows the region `regionMin`..`regionMax` (track plane units) at `distance`
/// inside the screen less its bands: from `home` at `minFieldOfView` when it fits there (exactly
/// those values), else centred on the free part of the screen and widened until it fits.
ViewFit FitDrawingView(engine::Vector2 regionMin, engine::Vector2 regionMax, engine::Vector2 home, float distance,
                       const ViewportBands& screen, float minFieldOfView);
/// The same, and where the view is refitted (the stage's own view does not show the region) the
/// frame `frameMin`..`frameMax` shows between the bands too: by sliding the view where the region
/// leaves room, else by widening it until both fit.
ViewFit FitDrawingView(engine::Vector2 regionMin, engine::Vector2 regionMax, engine::Vector2 frameMin,
                       engine::Vector2 frameMax, engine::Vector2 home, float distance, const ViewportBands& screen,
                       float minFieldOfView);

/// The view that shows the region centred in the free part of the screen and just filling it
/// along the limiting side, at whatever field of view that takes (the wide screens' fit).
ViewFit FitRegionTightly(engine::Vector2 regionMin, engine::Vector2 regionMax, float distance,
                         const ViewportBands& screen);
/// The same at `minFieldOfView` or wider: the region centred in the free part, never zoomed in
/// past that field of view.
ViewFit FitRegionAtLeast(engine::Vector2 regionMin, engine::Vector2 regionMax, float distance,
                         const ViewportBands& screen, float minFieldOfView);

/// Whether a screen of `width` by `height` pixels takes the wide layout: at least 5:4 landscape.
/// Squarer screens keep the portrait layout, which leaves them the bigger stage. The interface
/// (LandscapePlacement) and the drawing view's bands follow the same rule.
inline bool WideLayout(float width, float height) { return width * 4.0f >= height * 5.0f; }

class DrawingView final : public engine::MonoBehaviour {
  PF_COMPONENT(DrawingView)

 public:
  engine::Vector2 regionMin{-3.57f, -4.6f};  ///< lower-left corner of what must be seen, track plane units
  engine::Vector2 regionMax{3.57f, 3.2f};    ///< upper-right corner
  float planeDistance = 11.0f;               ///< world units from the camera to the track plane
  float minFieldOfView = 60.0f;              ///< degrees: the stage's own zoom (the portrait layout's narrowest)
  float topBand = 340.0f;                    ///< reference pixels at the top the UI takes (level badge, ink bar)
  /// Reference pixels at the bottom: Start and Jump, which come up only once the stroke is drawn,
  /// so a pit's floor may lie behind their lower part.
  float bottomBand = 260.0f;
  /// The wide layout's bands, reference pixels. The interface stands in two columns at the
  /// sides: on the left the level badge with the ink bar under it and Start in the bottom corner,
  /// on the right Restart and Jump; each column is kept clear over the whole height, so the region
  /// never runs under a button and the middle is free up to the top for what hangs over the track
  /// (ceilings, rocks, lasers). At the bottom room for the track's front faces, which stand half
  /// the track's depth nearer than the plane and so show lower, so that a pit's floor is not cut
  /// by the screen's edge.
  float wideLeftBand = 510.0f;
  float wideRightBand = 390.0f;
  float wideTopBand = 40.0f;
  float wideBottomBand = 100.0f;
  /// What a stage is laid out in on the portrait screen, from where it placed the camera (track
  /// plane units): the track between the UI bands and what hangs over it just under the ink bar.
  /// Wherever the view is fitted rather than the stage's own (the wide layout, a tablet) it takes
  /// this in besides the region, so a rock or a saw waiting above the track is not cut off by the
  /// zoom or left under the ink bar.
  engine::Vector2 ownFrameMin{-3.57f, -4.6f};
  engine::Vector2 ownFrameMax{3.57f, 4.9f};
  engine::Ref<engine::Canvas> canvas;  ///< whose scale turns the bands into screen pixels; null: 1

  /// The view the current screen needs.
  ViewFit Fit() const;
  /// The current screen with the bands the interface takes on it (pixels), as Fit uses them.
  ViewportBands Bands() const;
  /// Where the stage placed the camera (its own view's centre).
  engine::Vector3 Home() const { return home; }
  float FittedFieldOfView() const;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Update() override;

 private:
  void Apply();
  engine::Vector3 home;  // where the stage placed the camera
};

class RideCamera final : public engine::MonoBehaviour {
  PF_COMPONENT(RideCamera)

 public:
  engine::Ref<DrawingView> drawingView;  ///< the framing to start from and stay near
  float lead = 1.5f;                     ///< world units the view runs ahead of the rider along +x
  float lift = 0.5f;                     ///< world units the view looks above the rider
  float margin = 1.0f;                   ///< world units the view may go past the region's edges
  float damping = 0.5f;                  ///< seconds to cover 95% of the gap to the wanted position
  float winPadding = 0.8f;               ///< world units kept around the rider and the finish once won
  /// World units past the stage's region (sideways and up) a thrown rider is still framed with the
  /// finish; below, twice the margin. Further off it has left the stage, and the view waits there.
  float winReach = 8.0f;

  /// Where the view is, shake left out.
  engine::Vector3 BasePosition() const { return base; }
  /// The field of view the camera is given (the drawing view's, or wider to frame a win).
  float FieldOfView() const { return fieldOfView_; }
  /// Whether the win is being framed.
  bool framingWin() const { return won_; }

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnStart() { started = true; }
  void OnWin() { won_ = true; }
  // The win's framing: the rider and the finish in the free part of the screen.
  ViewFit WinFit(const DrawingView& view, float fieldOfView, const engine::Transform& rider) const;
  // `fieldOfView` is the drawing view's fitted one this frame.
  engine::Vector3 Wanted(const DrawingView& view, float fieldOfView, const engine::Transform& rider) const;

  engine::Ref<engine::VirtualCamera> cam;
  engine::Ref<engine::Transform> rider;  // the virtual camera's follow target, taken over
  engine::Vector3 base;
  bool started = false;
  bool won_ = false;
  float shakeTime = 0.0f;                  // seconds, drives the shake's wobble
  float fieldOfView_ = 0.0f;               // 0 until the first frame
  engine::Vector2 finishMin_, finishMax_;  // what the finish draws, track plane units
  bool hasFinish_ = false;
};

}  // namespace game
