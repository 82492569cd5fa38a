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

class Material final : public Object, public PropertyValues {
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

  // Typed values (SetFloat, GetColor, ...) come from PropertyValues. Values not set and not
  // declared by the shader read as 0, (0, 0, 0, 0) and null.
  using PropertyValues::SetColor;

  /// Whether the shader declares `id` or a value has been set for it.
  bool HasProperty(int id) const;
  bool HasProperty(const std::string& name) const { return HasProperty(Shader::PropertyToID(name)); }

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
  std::vector<std::string> keywords_;
  Renderer* owner_ = nullptr;   // the renderer this is an instance of
  Renderer* holder_ = nullptr;  // the renderer that adopted it (scene materials)
};

}  // namespace engine
