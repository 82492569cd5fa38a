#pragma once
// Tween shortcuts for the UI: a canvas group's opacity, a graphic's colour (or only its alpha),
// an image's fill amount. Each is tied to the component it drives (it stops when the component
// is destroyed) and takes over from a running tween of the same property.
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;

/// The group's alpha to `to` (0..1) over `duration` seconds.
Tween TweenFade(CanvasGroup* group, float to, float duration);
/// The alpha of the graphic's colour to `to`; red, green and blue stay.
Tween TweenFade(Graphic* graphic, float to, float duration);
/// The whole colour to `to` (read from the graphic when the tween starts).
Tween TweenColor(Graphic* graphic, Color to, float duration);

}  // namespace engine
