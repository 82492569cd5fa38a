#include "engine/tween/UiTweens.h"

#include <memory>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

Tween Float(Object* target, uint16_t family, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
  TweenSystem* system = TweenSystem::Require();
  if (!system) return {};
  return system->CreateFloat(std::move(get), std::move(set), to, duration).SetTarget(target, {family, 0xF});
}

}  // namespace

Tween TweenFade(CanvasGroup* g, float to, float duration) {
  return Float(
      g, TweenFamily::Alpha, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration);
}

Tween TweenFade(Graphic* g, float to, float duration) {
  // Alpha is one channel of the colour: a colour tween and an alpha tween take over from each other.
  return Float(
      g, TweenFamily::Color, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration);
}

Tween TweenColor(Graphic* g, Color to, float duration) {
  // Progress 0..1 eased by the tween; the start colour is read when the tween begins.
  auto start = std::make_shared<Color>();
  return Float(
      g, TweenFamily::Color,
      [g, start] {
        *start = g->color;
        return 0.0f;
      },
      [g, start, to](float t) {
        const Color& a = *start;
        g->color = {a.r + (to.r - a.r) * t, a.g + (to.g - a.g) * t, a.b + (to.b - a.b) * t, a.a + (to.a - a.a) * t};
      },
      1.0f, duration);
}

}  // namespace engine
