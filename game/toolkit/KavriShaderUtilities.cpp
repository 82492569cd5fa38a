#include "game/toolkit/KavriShaderUtilities.h"

#include "engine/core/EngineContext.h"

namespace game {

using engine::Shader;

namespace {
// Each engine has its own shaders: the two toon shaders of the current one, looked up once.
struct ToonShaders {
  Shader* opaque = nullptr;
  Shader* transparent = nullptr;
  ToonShaders()
      : opaque(Shader::Find("Shader Graphs/Toon-v4")), transparent(Shader::Find("Shader Graphs/Toon-v4-Transparent")) {}
};
ToonShaders& Shaders() { return engine::EngineContext::Current().Get<ToonShaders>(); }
}  // namespace

Shader* KavriShaderUtilities::transparentShader() { return Shaders().transparent; }

Shader* KavriShaderUtilities::opaqueShader() { return Shaders().opaque; }

// The ids are those of the built-in shaders' properties, the same in every engine: each table is
// made once, at first use, whatever the order in which the program's static objects were built.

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
