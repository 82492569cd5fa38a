/*
 * Copies the stage's sky, shadow and fog settings into global shader properties. Awake does it
 * once after the base registration; a field changed later reaches the shaders only when
 * ApplyParams is called again. Most values pass through unchanged, but the sky, horizon and fog
 * colours are converted to linear space and the horizon shift changes its sign.
 */
#include "game/toolkit/AmbianceManager.h"

#include "engine/render/Shader.h"

namespace game {

using engine::Color;
using engine::Shader;

namespace {
// Colours the shaders blend in linear space: the designer picks them in gamma space.
Color GammaToLinear(Color c) { return {Color::ToLinear(c.r), Color::ToLinear(c.g), Color::ToLinear(c.b), c.a}; }
}  // namespace

void AmbianceManager::Awake() {
  MonoSingleton::Awake();
  // Also a duplicate that is about to be destroyed writes its values once.
  ApplyParams();
}

void AmbianceManager::ApplyParams() {
  // Function-local statics: each name is resolved on the first call and its id is reused
  // afterwards by every instance. The strings must match the names the shaders declare, and they
  // need not equal the field names, as the vertical fog's "StartHeight" shows.
  static const int shadowColorId = Shader::PropertyToID("_kavriAmbiance_shadowColor");
  static const int horizonColorId = Shader::PropertyToID("_kavriAmbiance_horizonColor");
  static const int skyColorId = Shader::PropertyToID("_kavriAmbiance_skyColor");
  static const int horizonLengthId = Shader::PropertyToID("_kavriAmbiance_horizonLength");
  static const int horizonShiftId = Shader::PropertyToID("_kavriAmbiance_horizonShift");
  static const int fogColorId = Shader::PropertyToID("_kavriAmbiance_fogColor");
  static const int linearFogStartId = Shader::PropertyToID("_kavriAmbiance_linearFogStart");
  static const int linearFogDepthId = Shader::PropertyToID("_kavriAmbiance_linearFogDepth");
  static const int linearFogBlendId = Shader::PropertyToID("_kavriAmbiance_linearFogBlend");
  static const int verticalFogStartId = Shader::PropertyToID("_kavriAmbiance_verticalFogStartHeight");
  static const int verticalFogDepthId = Shader::PropertyToID("_kavriAmbiance_verticalFogDepth");
  static const int verticalFogBlendId = Shader::PropertyToID("_kavriAmbiance_verticalFogBlend");

  // The globals are shared by all materials, so the latest call decides them, whichever instance
  // makes it.
  Shader::SetGlobalColor(shadowColorId, shadowColor);
  // Only red, green and blue are converted; an alpha of 0.5 arrives as 0.5.
  Shader::SetGlobalColor(horizonColorId, GammaToLinear(horizonColor));
  Shader::SetGlobalColor(skyColorId, GammaToLinear(skyColor));
  Shader::SetGlobalFloat(horizonLengthId, horizonLength);
  // A shift of 0.25 in the field reaches the shaders as −0.25.
  Shader::SetGlobalFloat(horizonShiftId, -horizonShift);
  Shader::SetGlobalColor(fogColorId, GammaToLinear(fogColor));
  Shader::SetGlobalFloat(linearFogStartId, linearFogStart);
  Shader::SetGlobalFloat(linearFogDepthId, linearFogDepth);
  Shader::SetGlobalFloat(linearFogBlendId, linearFogBlend);
  Shader::SetGlobalFloat(verticalFogStartId, verticalFogStart);
  Shader::SetGlobalFloat(verticalFogDepthId, verticalFogDepth);
  Shader::SetGlobalFloat(verticalFogBlendId, verticalFogBlend);
}

void AmbianceManager::Fields(engine::FieldVisitor& v) {
  v("shadowColor", shadowColor);
  v("horizonColor", horizonColor);
  v("skyColor", skyColor);
  v("horizonLength", horizonLength);
  v("horizonShift", horizonShift);
  v("fogColor", fogColor);
  v("linearFogStart", linearFogStart);
  v("linearFogDepth", linearFogDepth);
  v("linearFogBlend", linearFogBlend);
  v("verticalFogStart", verticalFogStart);
  v("verticalFogDepth", verticalFogDepth);
  v("verticalFogBlend", verticalFogBlend);
}

}  // namespace game
