#pragma once
// A shader plus the values it draws with. Copying a material makes an independent instance
// (same shader, queue, values and keywords), which is how a renderer's own material is made.
//   auto mat = std::make_unique<Material>(Shader::Find("Shader Graphs/Toon-v4"));
//   mat->SetColor("_tint", Color::red());
//   mat->SetFloat(Shader::PropertyToID("_alpha"), 0.5f);
//   mat->SetShader(Shader::Find("Shader Graphs/Toon-v4-Transparent"));
//   mat->SetRenderQueue(3000);
// A material is an engine Object, so Ref<Material> reads null once it has been destroyed.
// Whoever makes a material owns it: a renderer owns the instances it makes and the material it
// built from a scene file. Material::Destroy frees any of them (the renderer lets go of it) or a
// material made with new.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace engine {

class Renderer;
class Texture;

class Material final : public Object {
 public:
  /// A material on `shader` (null draws in the error colour), with the shader's default values.
  explicit Material(Shader* shader);
  /// An instance of `source`: same shader, queue, values and keywords; named "<name> (Instance)".
  Material(const Material& source);
  Material& operator=(const Material&) = delete;
  ~Material() override;

  /// Frees `m`: an instance or scene material is taken from the renderer that owns it; any other
  /// material must have been made with new. Null is ignored.
  static void Destroy(Material* m);

  std::string name;

  Shader* shader() const { return shader_; }
  /// Switches the shader; values set so far are kept, and the new shader's other properties get
  /// their defaults. An explicitly set render queue is kept.
  void SetShader(Shader* shader);
  /// The queue this material draws in: its own if set, else its shader's (2000 with no shader).
  int renderQueue() const;
  /// −1 goes back to the shader's queue.
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  void SetFloat(int id, float v) { store_.Set(id, ShaderPropertyType::Float, {v, 0, 0, 0}); }
  void SetFloat(const std::string& name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
  void SetInt(const std::string& name, int v) { SetInt(Shader::PropertyToID(name), v); }
  void SetColor(int id, Color c) { store_.Set(id, ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}); }
  void SetColor(const std::string& name, Color c) { SetColor(Shader::PropertyToID(name), c); }
  void SetVector(int id, Vector4 v) { store_.Set(id, ShaderPropertyType::Vector, v); }
  void SetVector(const std::string& name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
  void SetTexture(int id, Texture* t) { store_.Set(id, ShaderPropertyType::Texture, {}, t); }
  void SetTexture(const std::string& name, Texture* t) { SetTexture(Shader::PropertyToID(name), t); }

  /// Values not set and not declared by the shader read as 0, (0, 0, 0, 0) and null.
  float GetFloat(int id) const;
  float GetFloat(const std::string& name) const { return GetFloat(Shader::PropertyToID(name)); }
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  int GetInt(const std::string& name) const { return GetInt(Shader::PropertyToID(name)); }
  Color GetColor(int id) const;
  Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
  Vector4 GetVector(int id) const;
  Vector4 GetVector(const std::string& name) const { return GetVector(Shader::PropertyToID(name)); }
  Texture* GetTexture(int id) const;
  Texture* GetTexture(const std::string& name) const { return GetTexture(Shader::PropertyToID(name)); }
  /// Whether the shader declares `id` or a value has been set for it.
  bool HasProperty(int id) const;
  bool HasProperty(const std::string& name) const { return HasProperty(Shader::PropertyToID(name)); }

  /// The shader's main colour ("_tint" on the toon shaders, "_BaseColor" on the others).
  Color color() const;
  void SetColor(Color c);
  Texture* mainTexture() const;
  void SetMainTexture(Texture* t);

  void EnableKeyword(const std::string& keyword);
  void DisableKeyword(const std::string& keyword);
  bool IsKeywordEnabled(const std::string& keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }

  /// Every value set on this material (shader defaults included).
  const PropertyStore& store() const { return store_; }
  /// The renderer whose instance this is, or null.
  Renderer* instanceOwner() const { return owner_; }

 private:
  friend class Renderer;
  void AddShaderDefaults();

  Shader* shader_ = nullptr;
  int renderQueue_ = -1;
  PropertyStore store_;
  std::vector<std::string> keywords_;
  Renderer* owner_ = nullptr;   // the renderer this is an instance of
  Renderer* holder_ = nullptr;  // the renderer that adopted it (scene materials)
};

}  // namespace engine
