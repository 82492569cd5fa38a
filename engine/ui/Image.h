#pragma once
// An image: a sprite (or a plain rectangle) tinted by its colour, drawn whole, nine-sliced
// (corners kept, edges and middle stretched) or filled part-way along a direction or around
// its centre.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

struct UiSprite;

enum class ImageType : int { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image final : public Graphic {
  PF_COMPONENT(Image)

 public:
  /// Shape name ("rounded", "circle", "hand", ...) or a PNG path in the content folder; "" plain.
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
  /// Radial360 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1.0f;               ///< 0..1, share of the image shown when Filled
  bool fillClockwise = true;             ///< Radial360 direction
  float pixelsPerUnitMultiplier = 1.0f;  ///< Sliced: border in reference px = sprite border / this

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Populate(UiDrawList& list, const UiSpace& space, float alpha) override;
  void WarmUp(UiDrawList& list, const UiSpace& space) override;

 private:
  void PopulateSliced(UiDrawList& list, const UiSprite& s, const UiSpace& space, Color c);
  void PopulateFilled(UiDrawList& list, const UiTexture* tex, const UiRect& r, Color c);
  void PopulateRadial(UiDrawList& list, const UiTexture* tex, const UiRect& r, Color c);
  const UiSprite* Sprite();
  std::string loadedName_;
  const UiSprite* loaded_ = nullptr;
  bool resolved_ = false;
};

}  // namespace engine
