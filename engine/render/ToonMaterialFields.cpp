/*
 * Names the serialized material fields for a visitor and writes their values to a material.
 */
#include "engine/render/ToonMaterialFields.h"

#include "engine/render/Material.h"

namespace engine {

void ToonMaterialFields::VisitMaterialFields(FieldVisitor& v) {
  v("shader", shader);
  v("renderQueue", renderQueue);
  v("color", color);
  v("exposure", exposure);
  v("alpha", alpha);
  v("outlineColor", outlineColor);
  v("outlineThickness", outlineThickness);
  v("outlineAlpha", outlineAlpha);
  v("pulseColor", pulseColor);
}

// A negative renderQueue leaves the material's queue alone. The main colour is written even with
// onlyDeclared, which filters only the values passed through the two lambdas.
void ToonMaterialFields::ApplyTo(Material& m, bool onlyDeclared) const {
  if (renderQueue >= 0) m.SetRenderQueue(renderQueue);
  m.SetColor(color);
  auto setFloat = [&](const char* name, float value) {
    if (!onlyDeclared || m.HasProperty(name)) m.SetFloat(name, value);
  };
  auto setColor = [&](const char* name, Color value) {
    if (!onlyDeclared || m.HasProperty(name)) m.SetColor(name, value);
  };
  // These property names must match the shader's exactly, since with onlyDeclared a mismatch is
  // silently skipped.
  setFloat("_exposure", exposure);
  setFloat("_alpha", alpha);
  setColor("_outlineColor", outlineColor);
  setFloat("_outlineThickness", outlineThickness);
  setFloat("_outlineAlpha", outlineAlpha);
  setColor("_pulseColor", pulseColor);
}

}  // namespace engine
