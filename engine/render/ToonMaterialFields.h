#pragma once
// The serialized material fields that MeshRenderer and SkinnedMeshRenderer share: a shader by name,
// its queue, the main colour and the toon values (see the comment at the top of MeshRenderer.h).
#include <string>

#include "engine/core/Fields.h"
#include "engine/math/Color.h"

namespace engine {

class Material;

struct ToonMaterialFields {
  std::string shader = "Shader Graphs/Toon-v4";
  int renderQueue = -1;
  Color color = Color::white();
  float exposure = 1.0f;
  float alpha = 1.0f;
  Color outlineColor = Color(0, 0, 0, 1);
  float outlineThickness = 0.03f;
  float outlineAlpha = 1.0f;
  Color pulseColor = Color::white();

  /// Declares the fields above, in this order.
  void VisitMaterialFields(FieldVisitor& v);
  /// Sets the queue (when ≥ 0), the main colour and the toon values on `m`; with `onlyDeclared`
  /// a toon value is set only where `m` already has that property.
  void ApplyTo(Material& m, bool onlyDeclared) const;
};

}  // namespace engine
