#pragma once
// Base of everything the UI draws and touches hit: a colour, whether it is a raycast target, and
// how it fills the draw list. An element without a RectTransform fills its parent's rectangle.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color = Color::white();  ///< multiplies the sprite or glyphs; alpha 0..1
  bool raycastTarget = true;     ///< touches can hit it (even when fully transparent)
  /// Multiplies `color` at draw time (a button's pressed tint); not saved.
  Color tint = Color::white();

  void Fields(FieldVisitor& v) override;

  /// Appends this element's triangles, in screen pixels; `alpha` is the canvas groups' opacity.
  virtual void Populate(UiDrawList& list, const UiSpace& space, float alpha) = 0;
  /// Makes now what this element would make the first time it shows (a label's layout and glyph
  /// atlas, a sprite's image) and adds the texture it draws with to `list` as one clear texel, so
  /// that the renderer has it on the GPU too; called for hidden elements as well.
  virtual void WarmUp(UiDrawList& /*list*/, const UiSpace& /*space*/) {}
  /// Whether a touch at `screen` (pixels) lands on it.
  virtual bool HitTest(Vector2 screen, const UiSpace& space) const { return space.ScreenRect().Contains(screen); }

  /// The colour the vertices get: color × tint, alpha scaled by the groups' `alpha`.
  Color DrawColor(float groupAlpha) const {
    Color c = color * tint;
    c.a *= groupAlpha;
    return c;
  }
};

/// Takes touches over its rectangle and draws nothing (an invisible touch area).
class RaycastTarget final : public Graphic {
  PF_COMPONENT(RaycastTarget)

 public:
  void Populate(UiDrawList&, const UiSpace&, float) override {}
};

}  // namespace engine
