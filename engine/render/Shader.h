#pragma once
// Shaders by name, property ids by name, and the global shader values every shader sees.
//   Shader* toon = Shader::Find("Shader Graphs/Toon-v4");
//   static const int kTint = Shader::PropertyToID("_tint");
//   Shader::SetGlobalColor("_kavriAmbiance_fogColor", c);
// The built-in shaders:
//   "Shader Graphs/Toon-v4"              opaque toon, queue 2000, outline pass
//   "Shader Graphs/Toon-v4-Transparent"  the same properties, alpha-blended, queue 3000
//   "Standard"                           plain lit, _BaseColor × _BaseMap, queue 2000
//   "Unlit/Color"                        vertex colour × _BaseColor × _BaseMap, queue 2000
//   "Unlit/Transparent"                  the same, alpha-blended, queue 3000 (lines, particles)
// Each engine has its own shaders, names and global values. Shaders live as long as their engine;
// Find never hands out a pointer that goes stale while it runs, but a pointer from one engine means
// nothing to another (keep it per engine, not in a static). The ids of the built-in shaders'
// properties and of the global values below are the same in every engine, so a static may keep
// one; any other name gets its id in its engine in the order names are first asked for.
// Global values the built-in shaders read (unset ones fall back to no fog and no sky gradient):
//   _kavriAmbiance_shadowColor (rgb: the tint of the unlit side, a: how strong, else a plain 45%),
//   _kavriAmbiance_horizonColor, _skyColor (linear), _horizonLength, _horizonShift (the sky
//   gradient of cameras that clear to the skybox), _fogColor (linear; a: strength),
//   _linearFogStart, _linearFogDepth, _linearFogBlend (distance fog: ((d − start)/depth)^blend),
//   _verticalFogStartHeight, _verticalFogDepth, _verticalFogBlend (height fog below the start).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace engine {

class Texture;

/// Render queues: below kTransparentQueue is drawn first, front to back; the rest after it,
/// back to front.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
/// Queues at or above this are drawn after the opaque ones, back to front.
constexpr int kFirstTransparent = 2500;
}  // namespace RenderQueue

enum class ShaderPropertyType : int { Float = 0, Color = 1, Vector = 2, Texture = 3 };

/// How a shader's colour reaches the screen (the GL backend picks its program from this).
enum class ShaderModel : int { Toon = 0, Standard = 1, Unlit = 2 };

class Shader {
 public:
  struct Property {
    int id;
    ShaderPropertyType type;
    Vector4 defaultValue;  ///< floats in x; colours as (r, g, b, a)
  };

  /// The built-in shader of that name, or null when there is none.
  static Shader* Find(const std::string& name);
  /// The id of a property name; the same name always gives the same id in an engine (and in every
  /// engine for the built-in properties).
  static int PropertyToID(const std::string& name);
  /// The name an id was made from ("" for an unknown id).
  static const std::string& PropertyName(int id);

  const std::string& name() const { return name_; }
  /// The queue a material on this shader uses unless it sets its own.
  int renderQueue() const { return renderQueue_; }
  bool transparent() const { return transparent_; }
  /// Whether this shader has an inverted-hull outline pass (the toon pair).
  bool hasOutlinePass() const { return outline_; }
  ShaderModel model() const { return model_; }
  /// The properties this shader declares, with their defaults.
  const std::vector<Property>& properties() const { return properties_; }
  const Property* FindProperty(int id) const;
  /// The colour and texture the `Material::color()` / `mainTexture()` shortcuts address.
  int mainColorId() const { return mainColorId_; }
  int mainTextureId() const { return mainTextureId_; }

  // ---- global shader values (seen by every shader, e.g. the ambiance) ----
  static void SetGlobalFloat(int id, float v);
  static void SetGlobalFloat(const std::string& name, float v) { SetGlobalFloat(PropertyToID(name), v); }
  static void SetGlobalColor(int id, Color c);
  static void SetGlobalColor(const std::string& name, Color c) { SetGlobalColor(PropertyToID(name), c); }
  static void SetGlobalVector(int id, Vector4 v);
  static void SetGlobalVector(const std::string& name, Vector4 v) { SetGlobalVector(PropertyToID(name), v); }
  static void SetGlobalTexture(int id, Texture* t);
  static void SetGlobalTexture(const std::string& name, Texture* t) { SetGlobalTexture(PropertyToID(name), t); }
  /// Unset globals read as 0, (0, 0, 0, 0) and null.
  static float GetGlobalFloat(int id);
  static float GetGlobalFloat(const std::string& name) { return GetGlobalFloat(PropertyToID(name)); }
  static Color GetGlobalColor(int id);
  static Color GetGlobalColor(const std::string& name) { return GetGlobalColor(PropertyToID(name)); }
  static Vector4 GetGlobalVector(int id);
  static Vector4 GetGlobalVector(const std::string& name) { return GetGlobalVector(PropertyToID(name)); }
  static Texture* GetGlobalTexture(int id);
  static Texture* GetGlobalTexture(const std::string& name) { return GetGlobalTexture(PropertyToID(name)); }
  /// Whether a global of that id has been set since the last reset.
  static bool HasGlobal(int id);
  /// Forgets every global value (a new run, tests).
  static void ResetGlobals();

  /// Built by the shader table only.
  Shader(std::string name, ShaderModel model, int queue, bool transparent, bool outline,
         std::vector<Property> properties, int mainColorId, int mainTextureId);
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

 private:
  std::string name_;
  ShaderModel model_;
  int renderQueue_;
  bool transparent_;
  bool outline_;
  std::vector<Property> properties_;
  int mainColorId_;
  int mainTextureId_;
};

}  // namespace engine
