#pragma once
// A screen-space overlay canvas: the root of a UI tree, drawn over the 3D scene. Its rectangle is
// the whole screen; with ScaleWithScreenSize, reference pixels (a 1080×1920 layout) are scaled to
// the screen, blending the width and height ratios by `matchWidthOrHeight`.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class CanvasScaleMode : int {
  ConstantPixelSize = 0,    ///< one reference pixel is `scaleFactor` screen pixels
  ScaleWithScreenSize = 1,  ///< scaled from `referenceResolution`
};

class Canvas final : public Component {
  PF_COMPONENT(Canvas)

 public:
  int sortingOrder = 0;  ///< canvases with a higher order are drawn later (on top)
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080.0f, 1920.0f};  ///< px the layout was made for
  float matchWidthOrHeight = 0.5f;                ///< 0 follows the width ratio, 1 the height ratio (log blend)
  float scaleFactor = 1.0f;                       ///< ConstantPixelSize only

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Screen pixels per reference pixel at the current screen size.
  float ScaleFactor() const;
  /// The canvas's own mapping: the whole screen, its pivot in the middle.
  UiSpace RootSpace() const;
  /// Not nested under another canvas.
  bool isRootCanvas() const;
  /// Order among canvases of the same sorting order (when they were enabled).
  uint64_t enableSequence() const { return sequence_; }

  /// Enabled, active canvases (roots and nested), in the order they were enabled.
  static const std::vector<Canvas*>& Enabled();

 private:
  uint64_t sequence_ = 0;
};

}  // namespace engine
