#pragma once
// A text label: one or more lines ('\n') in a TrueType font, aligned in its rectangle. The layout
// is kept until the text, its size on screen or its rectangle change.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class UiFont;

enum class TextAnchor : int {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text final : public Graphic {
  PF_COMPONENT(Text)

 public:
  std::string text;
  std::string font;   ///< "" is DejaVu Sans
  int fontSize = 48;  ///< em size in reference pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1.0f;  ///< multiplies the font's line height

  Text() { raycastTarget = false; }  // labels let touches through to what they label
  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Populate(UiDrawList& list, const UiSpace& space, float alpha) override;
  /// The layout and the atlas of its size, made even while the text is empty (a label filled in
  /// during play).
  void WarmUp(UiDrawList& list, const UiSpace& space) override;

  /// Lays the text out as Populate would in `space`, drawing nothing: a label that is hidden now
  /// has its glyphs baked and placed before the frame it first shows.
  void Prelay(const UiSpace& space);

 private:
  struct GlyphQuad {
    UiRect rect;  // screen px, relative to the rectangle's top-left corner (y up)
    float u0, v0, u1, v1;
  };
  // The em size in screen pixels in `space`.
  int PixelSize(const UiSpace& space) const;
  // Lays the text out at `pixelSize` for a rectangle of `w`×`h` screen px, unless unchanged.
  bool Layout(int pixelSize, float w, float h);

  std::vector<GlyphQuad> quads_;
  // The quads' corners on the screen as last drawn: made again only when the layout, the
  // rectangle's place or the colour change.
  std::vector<UiVertex> vertices_;
  bool verticesStale_ = true;
  Vector2 drawnCorner_;
  Color drawnColor_;
  std::string laidText_, laidFont_;
  int laidPixelSize_ = -1;
  float laidW_ = -1, laidH_ = -1, laidSpacing_ = 0;
  TextAnchor laidAlignment_ = TextAnchor::MiddleCenter;
  Vector2 laidSize_;  // screen px
  const UiTexture* atlasTexture_ = nullptr;
};

}  // namespace engine
