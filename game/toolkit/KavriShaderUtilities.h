#pragma once
// The contract with the game's toon shaders: the current engine's opaque and transparent shader
// handles and the ids of the properties the game writes, each resolved once from its name on
// first use (the ids are the same in every engine).
//   const auto& toon = KavriShaderUtilities::KavriToonKeywords::Get();
//   material->SetFloat(toon.alpha, 0.5f);
#include "engine/render/Shader.h"

namespace game {

/// Which of the two toon shaders a material draws with.
enum class KavriShaderType : int {
  Opaque = 0,
  Transparent = 1,
};

class KavriShaderUtilities {
 public:
  /// "Shader Graphs/Toon-v4-Transparent" (null if the renderer has no such shader).
  static engine::Shader* transparentShader();
  /// "Shader Graphs/Toon-v4" (null if the renderer has no such shader).
  static engine::Shader* opaqueShader();

  /// Properties of the toon material.
  struct KavriToonKeywords {
    int tint;        ///< "_tint", colour
    int texture;     ///< "_tex", texture
    int maskColor;   ///< "_alphaOverride", colour
    int exposure;    ///< "_exposure", float
    int alpha;       ///< "_alpha", 0 transparent to 1 opaque
    int pulse;       ///< "_pulse", 0 off, 1 on
    int pulseColor;  ///< "_pulseColor", colour
    static const KavriToonKeywords& Get();
  };

  /// Properties of the engine's standard lit material.
  struct StandardKeywords {
    int baseMap;    ///< "_BaseMap"
    int baseColor;  ///< "_BaseColor"
    static const StandardKeywords& Get();
  };

  /// Properties of the toon shaders' outline pass.
  struct KavriPassKeywords {
    int outlineColor;      ///< "_outlineColor", colour
    int outlineThickness;  ///< "_outlineThickness", float
    int outlineAlpha;      ///< "_outlineAlpha", float
    static const KavriPassKeywords& Get();
  };
};

}  // namespace game
