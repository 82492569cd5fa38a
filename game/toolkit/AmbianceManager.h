#pragma once
// The stage's mood, published to every shader at once as global values: the shadow tint, the sky
// gradient and two fogs (linear by distance, vertical by height). Written when the manager is
// created; the values stay in force until someone writes them again.
#include "engine/math/Color.h"
#include "game/base/MonoSingleton.h"

namespace game {

class AmbianceManager : public MonoSingleton<AmbianceManager> {
  PF_COMPONENT(AmbianceManager)

 public:
  engine::Color shadowColor = engine::Color::clear();  ///< written as it is (no gamma conversion)
  // ---- Skybox ----
  engine::Color horizonColor = engine::Color::clear();
  engine::Color skyColor = engine::Color::clear();
  float horizonLength = 0.0f;  ///< 0.01..1 in the editor
  float horizonShift = 0.0f;   ///< −1..1 in the editor; the shaders take it negated
  // ---- Fog ----
  engine::Color fogColor = engine::Color::clear();
  float linearFogStart = 100.0f;   ///< world units from the camera
  float linearFogDepth = 100.0f;   ///< world units over which the fog thickens
  float linearFogBlend = 1.0f;     ///< 0.1..15 in the editor
  float verticalFogStart = -1.0f;  ///< world height where the height fog begins
  float verticalFogDepth = 10.0f;  ///< world units below the start over which it thickens
  float verticalFogBlend = 1.0f;   ///< 0.1..15 in the editor

  /// Writes the twelve global "_kavriAmbiance_*" values.
  void ApplyParams();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
};

}  // namespace game
