#pragma once
// What the browser's events mean to the game, kept apart from the browser so it can be tested
// anywhere: page coordinates to screen pixels, DOM key codes to keys, the canvas's pixel size.
#include <string_view>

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

}  // namespace engine::web
