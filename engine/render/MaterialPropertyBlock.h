#pragma once
// Per-renderer overrides of material values: values set here win over the material's when that
// renderer draws. The renderer keeps a copy of the block it is given.
//   MaterialPropertyBlock block;
//   renderer->GetPropertyBlock(block);
//   block.SetFloat(Shader::PropertyToID("_outlineThickness"), 0.02f);
//   renderer->SetPropertyBlock(block);
#include <string>
#include <vector>

#include "engine/render/Shader.h"

namespace engine {

class Texture;

/// A small list of typed values keyed by property id (materials and property blocks share it).
class PropertyStore {
 public:
  struct Entry {
    int id;
    ShaderPropertyType type;
    Vector4 value;  ///< floats in x; colours as (r, g, b, a)
    Texture* texture;
  };

  void Set(int id, ShaderPropertyType type, Vector4 value, Texture* texture = nullptr);
  const Entry* Find(int id) const;
  /// The value of `id` if stored with that type, else null.
  const Entry* Find(int id, ShaderPropertyType type) const;
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
  uint32_t version_ = 0;
};

/// Typed reads and writes of a PropertyStore, shared by materials and property blocks. Values
/// not set read as 0, (0, 0, 0, 0) and null; colours and vectors read as each other.
class PropertyValues {
 public:
  void SetFloat(int id, float v) { store_.Set(id, ShaderPropertyType::Float, {v, 0, 0, 0}); }
  void SetFloat(const std::string& name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
  void SetInt(const std::string& name, int v) { SetInt(Shader::PropertyToID(name), v); }
  void SetColor(int id, Color c) { store_.Set(id, ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}); }
  void SetColor(const std::string& name, Color c) { SetColor(Shader::PropertyToID(name), c); }
  void SetVector(int id, Vector4 v) { store_.Set(id, ShaderPropertyType::Vector, v); }
  void SetTexture(int id, Texture* t) { store_.Set(id, ShaderPropertyType::Texture, {}, t); }
  void SetTexture(const std::string& name, Texture* t) { SetTexture(Shader::PropertyToID(name), t); }

  float GetFloat(int id) const;
  float GetFloat(const std::string& name) const { return GetFloat(Shader::PropertyToID(name)); }
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  int GetInt(const std::string& name) const { return GetInt(Shader::PropertyToID(name)); }
  Color GetColor(int id) const;
  Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
  Texture* GetTexture(int id) const;
  Texture* GetTexture(const std::string& name) const { return GetTexture(Shader::PropertyToID(name)); }

 protected:
  PropertyStore store_;
};

class MaterialPropertyBlock : public PropertyValues {
 public:
  /// Whether the block holds a value for `id` (of any type).
  bool HasProperty(int id) const { return store_.Find(id) != nullptr; }
  bool HasProperty(const std::string& name) const { return HasProperty(Shader::PropertyToID(name)); }

  void Clear() { store_.Clear(); }
  bool isEmpty() const { return store_.empty(); }
  const PropertyStore& store() const { return store_; }
};

}  // namespace engine
