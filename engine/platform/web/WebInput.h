#pragma once
// What the browser's events mean to the game, kept apart from the browser so it can be tested
// anywhere: page coordinates to screen pixels, DOM key codes to keys, the canvas's pixel size,
// touches to fingers.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine::web {

/// A point in CSS pixels from the canvas's top-left corner, in drawable pixels from its
/// bottom-left corner (y up), as every pointer reaches Input.
Vector2 CssToScreen(double cssX, double cssY, double cssWidth, double cssHeight, int drawableWidth, int drawableHeight);

/// The drawable size for a canvas of `css` CSS pixels on a display of `devicePixelRatio`: whole
/// pixels, at least 1.
int DrawablePixels(double css, double devicePixelRatio);

/// The key a DOM KeyboardEvent.code ("Space", "KeyR", "Digit1", "F1") stands for. Escape is
/// None: on a page it leaves full screen, and the game must not quit under the player.
KeyCode KeyFromDomCode(std::string_view code);

/// The touches on the page as Input's fingers: each DOM Touch.identifier held down has its own
/// finger id, from 1 up (0 is the mouse's finger). Browsers reuse identifiers once a touch ends,
/// so a touch that starts again gets a fresh id and is never taken for the finger before it.
class TouchFingers {
 public:
  /// The finger of a touch: a new one at its start (`starting`), else the one it started with;
  /// -1 for a touch that went down before the page saw it.
  int Find(long identifier, bool starting);
  /// The touch ended or was cancelled.
  void Release(long identifier);
  /// Every touch let go at once (the page was hidden or lost focus).
  void Clear() { held_.clear(); }
  int held() const { return static_cast<int>(held_.size()); }

 private:
  std::vector<std::pair<long, int>> held_;  // identifier -> finger id
  int next_ = 1;
};

}  // namespace engine::web
