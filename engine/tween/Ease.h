#pragma once
// Easing curves for tweens: each maps the run's progress t in 0..1 to the share of the change
// applied, with f(0) = 0 and f(1) = 1 (the Back and Elastic curves overshoot in between).

namespace engine {

enum class Ease : int {
  Linear = 0,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutElastic,
  OutBounce,
};

/// The share of the change at progress `t` (clamped to 0..1) along `ease`.
float EaseValue(Ease ease, float t);

}  // namespace engine
