// The browser platform's reading of its events: page coordinates to screen pixels, the canvas's
// pixel size, DOM key codes to keys, and touches to fingers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/web/WebInput.h"

namespace {

using engine::KeyCode;
using namespace engine::web;

// A 412×915 CSS-pixel canvas on a 2.625 display: 1082×2402 pixels, origin at the bottom-left.
TEST(WebInputTest, CssPointsLandOnDrawablePixelsFromTheBottomLeft) {
  struct Case {
    double x, y;
    float px, py;
  };
  const Case cases[] = {
      {0, 0, 0.0f, 2402.0f},  // top-left of the page: the top row
      {0, 915, 0.0f, 0.0f},   // bottom-left: the origin
      {412, 915, 1082.0f, 0.0f},
      {206, 457.5, 541.0f, 1201.0f},
  };
  for (const Case& c : cases) {
    const engine::Vector2 p = CssToScreen(c.x, c.y, 412, 915, 1082, 2402);
    EXPECT_NEAR(p.x, c.px, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.py, 1e-3f) << c.x << "," << c.y;
  }
  // A canvas with no size yet (hidden at start) maps one to one instead of dividing by zero.
  const engine::Vector2 p = CssToScreen(10, 5, 0, 0, 100, 200);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(WebInputTest, DrawableSizeIsWholePixelsAndNeverZero) {
  EXPECT_EQ(DrawablePixels(412, 2.625), 1082);  // 1081.5 rounds up
  EXPECT_EQ(DrawablePixels(915, 2.625), 2402);
  EXPECT_EQ(DrawablePixels(540, 1.0), 540);
  EXPECT_EQ(DrawablePixels(0, 2.0), 1);
  EXPECT_EQ(DrawablePixels(300, 0.0), 300);  // a browser that does not say: 1
  EXPECT_EQ(DrawablePixels(300, std::numeric_limits<double>::quiet_NaN()), 300);
  EXPECT_EQ(DrawablePixels(std::numeric_limits<double>::infinity(), 1.0), 1);
}

TEST(WebInputTest, DomCodesMapToKeysAndEscapeIsLeftToTheBrowser) {
  struct Case {
    const char* code;
    KeyCode key;
  };
  const Case cases[] = {
      {"Space", KeyCode::Space},   {"KeyR", KeyCode::R},          {"KeyM", KeyCode::M},
      {"KeyA", KeyCode::A},        {"KeyZ", KeyCode::Z},          {"Digit0", KeyCode::Alpha0},
      {"Digit9", KeyCode::Alpha9}, {"F1", KeyCode::F1},           {"F12", KeyCode::F12},
      {"Enter", KeyCode::Return},  {"ArrowUp", KeyCode::UpArrow}, {"ShiftLeft", KeyCode::LeftShift},
      {"Escape", KeyCode::None},  // leaves full screen; must not quit the game
      {"F13", KeyCode::None},      {"F0", KeyCode::None},         {"Fn", KeyCode::None},
      {"F", KeyCode::None},        {"Key", KeyCode::None},        {"Keya", KeyCode::None},
      {"KeyAB", KeyCode::None},    {"Digit", KeyCode::None},      {"", KeyCode::None},
      {"MetaLeft", KeyCode::None},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromDomCode(c.code), c.key) << '"' << c.code << '"';
}

// Two fingers on the glass at once, as the DOM reports them: each keeps its own finger from its
// start to its end, whatever order they lift in, and a reused identifier is a new finger.
TEST(WebInputTest, TouchesHeldTogetherAreDistinctFingersUntilTheyLift) {
  TouchFingers fingers;
  const int a = fingers.Find(0, true), b = fingers.Find(1, true);
  EXPECT_GE(a, 1);  // 0 is the mouse's
  EXPECT_GE(b, 1);
  EXPECT_NE(a, b);
  EXPECT_EQ(fingers.Find(1, false), b);  // moves find the finger they started
  EXPECT_EQ(fingers.Find(0, false), a);
  EXPECT_EQ(fingers.Find(0, true), a);  // a start seen twice is still the same finger
  EXPECT_EQ(fingers.held(), 2);

  fingers.Release(0);  // the first to go down lifts first
  EXPECT_EQ(fingers.Find(0, false), -1);
  EXPECT_EQ(fingers.Find(1, false), b);
  const int again = fingers.Find(0, true);  // the browser reuses identifier 0 for a new touch
  EXPECT_NE(again, a);
  EXPECT_NE(again, b);

  EXPECT_EQ(fingers.Find(7, false), -1);  // down before the page was listening: not a finger
  fingers.Clear();                        // the page lost focus: later moves of those touches are ignored
  EXPECT_EQ(fingers.Find(1, false), -1);
  EXPECT_EQ(fingers.held(), 0);
}

}  // namespace
