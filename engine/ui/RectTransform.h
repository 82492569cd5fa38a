#pragma once
// Layout rectangles of the UI. An element's rectangle is placed inside its parent's by anchors
// (fractions of the parent's size), a pivot (fraction of its own size), an anchored position and
// a size delta, all in the canvas's reference pixels; the canvas maps reference pixels to screen
// pixels (origin bottom-left). The Transform's local scale (x, y) scales an element about its
// pivot; the Transform's position and rotation are not used by the layout.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Canvas;
class GameObject;

/// An axis-aligned rectangle.
struct UiRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  Vector2 center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
  Vector2 size() const { return {width(), height()}; }
  /// Edges included on the low side, excluded on the high side.
  bool Contains(Vector2 p) const { return p.x >= xMin && p.x < xMax && p.y >= yMin && p.y < yMax; }
};

/// Maps an element's local units (reference pixels, origin at its pivot) to screen pixels:
/// screen = origin + scale ⊙ local.
struct UiSpace {
  Vector2 origin;
  Vector2 scale{1, 1};
  UiRect rect;  ///< the element's rectangle in its local units
  Vector2 ToScreen(Vector2 local) const { return {origin.x + scale.x * local.x, origin.y + scale.y * local.y}; }
  UiRect ScreenRect() const;
};

class RectTransform final : public Component {
  PF_COMPONENT(RectTransform)

 public:
  Vector2 anchorMin{0.5f, 0.5f};      ///< lower-left anchor, fraction of the parent's rectangle
  Vector2 anchorMax{0.5f, 0.5f};      ///< upper-right anchor
  Vector2 pivot{0.5f, 0.5f};          ///< fraction of this rectangle that sits at the anchored position
  Vector2 anchoredPosition;           ///< pivot's offset from the anchors' reference point, reference px
  Vector2 sizeDelta{100.0f, 100.0f};  ///< size beyond the anchors' span, reference px

  void Fields(FieldVisitor& v) override;

  /// Rectangle on the screen in pixels, origin bottom-left.
  UiRect GetScreenRect() const;
  /// This element's mapping to the screen, through the parent rectangles up to the canvas.
  UiSpace ComputeSpace() const;
  /// The child's mapping, from its parent's mapping and its own layout.
  static UiSpace ChildSpace(const UiSpace& parent, const RectTransform& child);
  /// What an element whose parent covers the whole screen (the canvas, or a panel stretched over
  /// it) is laid out in: on an axis where it stretches, the whole screen; on an axis where it is
  /// pinned to a point (an edge, a corner, the middle), the screen less the unsafe margins
  /// (Screen's safe insets), so it never sits under a notch.
  static UiSpace SafeSpaceFor(const UiSpace& canvasSpace, const RectTransform& child);
  /// Stretched over its whole parent: anchors 0..1, no offset, no extra size.
  bool FillsParent() const;

  /// The pivot's position relative to the parent's pivot, in reference px (z from the Transform):
  /// what a tween of the local x position moves.
  Vector3 localPosition() const;
  void SetLocalPosition(Vector3 p);

  /// The root canvas this element is drawn on, or null.
  Canvas* canvas() const;

 private:
  Vector2 AnchorReference(const UiRect& parentRect) const;
};

}  // namespace engine
