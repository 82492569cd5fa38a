// Fitting the drawing view's region to a screen: kept as laid out where it already fits, else
// fitted tightly by whichever of width and height limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/camera/StageView.h"

namespace game {
namespace {

using engine::Vector2;

constexpr float kDistance = 11.0f;

// Where a track-plane point lands on the screen (pixels), for a camera at `c` with `fov`.
Vector2 ToPixels(Vector2 p, Vector2 c, float fov, const ViewportBands& s) {
  const float halfH = kDistance * std::tan(fov * 0.5f * 3.14159265f / 180.0f);
  const float halfW = halfH * s.width / s.height;
  return {(0.5f + (p.x - c.x) / (2 * halfW)) * s.width, (0.5f + (p.y - c.y) / (2 * halfH)) * s.height};
}

// The name of a screen for messages.
std::string SizeOf(const ViewportBands& s) {
  return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
}

// Checks that the region [lo, hi] seen through `fit` lies inside the free part of the screen and
// fills it along the limiting side, centred across the columns; returns the spare pixels along the
// other side.
float ExpectRegionFillsFreePart(Vector2 lo, Vector2 hi, const ViewFit& fit, const ViewportBands& s, bool byWidth) {
  const std::string where = SizeOf(s);
  const Vector2 a = ToPixels(lo, fit.center, fit.fieldOfView, s), b = ToPixels(hi, fit.center, fit.fieldOfView, s);
  EXPECT_GE(a.x, s.left - 0.5f) << where;
  EXPECT_LE(b.x, s.width - s.right + 0.5f) << where;
  EXPECT_GE(a.y, s.bottom - 0.5f) << where;
  EXPECT_LE(b.y, s.height - s.top + 0.5f) << where;
  const float spareX = (a.x - s.left) + (s.width - s.right - b.x);
  const float spareY = (a.y - s.bottom) + (s.height - s.top - b.y);
  EXPECT_NEAR(byWidth ? spareX : spareY, 0.0f, 1.0f) << where;
  EXPECT_NEAR(a.x - s.left, s.width - s.right - b.x, 1.0f) << where << ": centred between the columns";
  return byWidth ? spareY : spareX;
}

TEST(FitDrawingView, KeepsTheStagesOwnViewWhereTheRegionAlreadyFits) {
  const ViewportBands phone{1080, 1920, 0, 0, 340, 260};
  const ViewFit fit = FitDrawingView({-3.57f, -3.6f}, {3.57f, 4.2f}, {0, 1}, kDistance, phone, 60.0f);
  EXPECT_EQ(fit.fieldOfView, 60.0f) << "exactly: fingers must map as they always did";
  EXPECT_EQ(fit.center.x, 0.0f);
  EXPECT_EQ(fit.center.y, 1.0f);
}

TEST(FitDrawingView, FitsTheRegionTightlyByTheLimitingSide) {
  const Vector2 lo{-3.57f, -4.6f}, hi{3.57f, 3.2f}, home{0, 1};
  struct Case {
    ViewportBands screen;
    bool byWidth;  // which side limits
  } cases[] = {
      {{1080, 2400, 0, 0, 340, 260}, true},    // 20:9 portrait
      {{1080, 2520, 0, 0, 340, 260}, true},    // 21:9 portrait
      {{1080, 2400, 80, 80, 400, 300}, true},  // with safe insets at the sides
      {{1920, 1080, 0, 0, 340, 260}, false},   // 16:9 landscape
      {{2048, 1536, 0, 0, 400, 300}, false},   // 4:3 landscape
  };
  for (const Case& c : cases) {
    const ViewportBands& s = c.screen;
    const ViewFit fit = FitDrawingView(lo, hi, home, kDistance, s, 60.0f);
    EXPECT_GT(fit.fieldOfView, 60.0f) << SizeOf(s);
    EXPECT_GT(ExpectRegionFillsFreePart(lo, hi, fit, s, c.byWidth), 50.0f) << SizeOf(s);
    const Vector2 a = ToPixels(lo, fit.center, fit.fieldOfView, s), b = ToPixels(hi, fit.center, fit.fieldOfView, s);
    EXPECT_NEAR(a.y - s.bottom, s.height - s.top - b.y, 1.0f) << SizeOf(s);
  }
}

// Where the view is refitted anyway, the frame the stage was laid out in is brought in too: by a
// slide where the region leaves room (the same zoom), else by zooming out.
TEST(FitDrawingView, BringsInTheFrameBySlidingElseByWidening) {
  const Vector2 lo{-3.57f, -3.6f}, hi{3.57f, 4.2f}, home{0, 1};
  struct Case {
    ViewportBands screen;
    Vector2 frameHi;
    bool slides;
  } cases[] = {
      {{1080, 2400, 0, 0, 380, 291}, {3.57f, 6.5f}, true},   // 20:9: room above the region
      {{1536, 2048, 0, 0, 419, 320}, {3.57f, 5.9f}, false},  // 3:4 tablet: the UI takes the height
  };
  for (const Case& c : cases) {
    const ViewportBands& s = c.screen;
    const std::string where = SizeOf(s);
    const ViewFit plain = FitDrawingView(lo, hi, home, kDistance, s, 60.0f);
    const ViewFit fit = FitDrawingView(lo, hi, lo, c.frameHi, home, kDistance, s, 60.0f);
    if (c.slides) {
      EXPECT_EQ(fit.fieldOfView, plain.fieldOfView) << where;
      EXPECT_GT(fit.center.y, plain.center.y) << where;
    } else {
      EXPECT_GT(fit.fieldOfView, plain.fieldOfView) << where;
    }
    for (Vector2 p : {lo, hi, c.frameHi}) {
      const Vector2 px = ToPixels(p, fit.center, fit.fieldOfView, s);
      EXPECT_GE(px.y, s.bottom - 0.5f) << where;
      EXPECT_LE(px.y, s.height - s.top + 0.5f) << where;
      EXPECT_GE(px.x, s.left - 0.5f) << where;
      EXPECT_LE(px.x, s.width - s.right + 0.5f) << where;
    }
  }
  // A frame the region's own fit already shows changes nothing.
  const ViewportBands tall{1080, 2400, 0, 0, 380, 291};
  const ViewFit plain = FitDrawingView(lo, hi, home, kDistance, tall, 60.0f);
  const ViewFit same = FitDrawingView(lo, hi, lo, {3.57f, 5.9f}, home, kDistance, tall, 60.0f);
  EXPECT_EQ(same.fieldOfView, plain.fieldOfView);
  EXPECT_EQ(same.center.y, plain.center.y);
}

// The wide screens' fit: no floor at the stage's own zoom, so a landscape screen zooms in until
// the region fills the free middle along its limiting side.
TEST(FitRegionTightly, FillsTheFreeMiddleAlongTheLimitingSideAtAnyZoom) {
  const Vector2 lo{-3.57f, -3.6f}, hi{3.57f, 5.9f};
  struct Case {
    ViewportBands screen;
    bool byWidth;
  } cases[] = {
      {{1920, 1080, 510, 390, 40, 100}, false},  // 16:9 landscape, the columns at 1x
      {{2400, 1080, 570, 436, 45, 112}, false},  // 20:9 landscape
      {{1440, 1080, 442, 338, 35, 87}, true},    // 4:3 landscape: the columns leave a narrow middle
      {{1350, 1080, 428, 327, 34, 84}, true},    // 5:4, the squarest wide screen
  };
  for (const Case& c : cases) {
    const ViewportBands& s = c.screen;
    const std::string where = SizeOf(s);
    ASSERT_TRUE(WideLayout(s.width, s.height)) << where;
    const ViewFit fit = FitRegionTightly(lo, hi, kDistance, s);
    ExpectRegionFillsFreePart(lo, hi, fit, s, c.byWidth);
    const Vector2 a = ToPixels(lo, fit.center, fit.fieldOfView, s), b = ToPixels(hi, fit.center, fit.fieldOfView, s);
    EXPECT_NEAR(a.y - s.bottom, s.height - s.top - b.y, 1.0f) << where;
    if (!c.byWidth) {
      EXPECT_LT(fit.fieldOfView, 60.0f) << where << ": nearer than the portrait view";
    }
  }
}

TEST(WideLayout, TakesLandscapeScreensFromFiveByFour) {
  EXPECT_TRUE(WideLayout(1920, 1080));
  EXPECT_TRUE(WideLayout(2048, 1536));
  EXPECT_TRUE(WideLayout(1350, 1080));
  EXPECT_FALSE(WideLayout(1349, 1080));
  EXPECT_FALSE(WideLayout(1080, 1080)) << "a square keeps the portrait layout: its stage is bigger there";
  EXPECT_FALSE(WideLayout(1536, 2048));
  EXPECT_FALSE(WideLayout(1080, 2400));
}

}  // namespace
}  // namespace game
