#pragma once
// Sprites for images: shapes drawn procedurally into textures once ("rounded", "circle", "ring",
// "hand", "play", "restart", "arrow", "star", "silhouette", "check", "cross"), or PNG files from
// the content folder ("textures/logo.png"). The empty name and "square" are a plain rectangle.
#include <string>

#include "engine/ui/UiDrawList.h"

namespace engine {

struct UiSprite {
  UiTexture texture;
  int border = 0;  ///< texels kept unstretched on each side when the image is sliced
};

class UiSprites {
 public:
  /// The sprite of that name, made on first use; null for a plain rectangle or an unknown name.
  static const UiSprite* Get(const std::string& name);
  /// Whether `name` is a plain rectangle, a known shape or a loadable PNG; if not, `error` says why.
  static bool Check(const std::string& name, std::string& error);

  /// Widest and tallest PNG accepted, pixels (a 4096x4096 picture takes 64 MB).
  static constexpr int kMaxImageSide = 4096;
  /// Decodes PNG bytes to RGBA; refuses pictures past kMaxImageSide before decoding them.
  static bool DecodePng(const std::string& bytes, UiTexture& out, std::string& error);
};

}  // namespace engine
