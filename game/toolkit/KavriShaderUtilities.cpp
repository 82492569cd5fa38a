/*
 * Resolves the shaders and the integer property ids by name and hands the same results to later
 * callers. An accessor keeps its result in a static of its own, so they can be called in any
 * order. A shader lookup that gave null stays null for the rest of the run.
 */
#include "game/toolkit/KavriShaderUtilities.h"

namespace game {

using engine::Shader;

// Function-local statics: each lookup happens once, at first use, whatever the order in which
// the program's static objects were built.

Shader* KavriShaderUtilities::transparentShader() {
  static Shader* const shader = Shader::Find("Shader Graphs/Toon-v4-Transparent");
  return shader;
}

Shader* KavriShaderUtilities::opaqueShader() {
  static Shader* const shader = Shader::Find("Shader Graphs/Toon-v4");
  return shader;
}

const KavriShaderUtilities::KavriToonKeywords& KavriShaderUtilities::KavriToonKeywords::Get() {
  // Filled by position, so the names must follow the struct's member order. The members are plain
  // ints and a swap would still compile; the third name, "_alphaOverride", lands in maskColor.
  static const KavriToonKeywords table{
      Shader::PropertyToID("_tint"),       Shader::PropertyToID("_tex"),   Shader::PropertyToID("_alphaOverride"),
      Shader::PropertyToID("_exposure"),   Shader::PropertyToID("_alpha"), Shader::PropertyToID("_pulse"),
      Shader::PropertyToID("_pulseColor"),
  };
  return table;
}

const KavriShaderUtilities::StandardKeywords& KavriShaderUtilities::StandardKeywords::Get() {
  static const StandardKeywords table{Shader::PropertyToID("_BaseMap"), Shader::PropertyToID("_BaseColor")};
  return table;
}

const KavriShaderUtilities::KavriPassKeywords& KavriShaderUtilities::KavriPassKeywords::Get() {
  static const KavriPassKeywords table{
      Shader::PropertyToID("_outlineColor"),
      Shader::PropertyToID("_outlineThickness"),
      Shader::PropertyToID("_outlineAlpha"),
  };
  return table;
}

}  // namespace game
