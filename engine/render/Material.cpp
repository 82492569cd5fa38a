/*
 * Combines a shader with a value store seeded from the shader's defaults, plus an optional queue
 * override and a keyword list. The main colour and texture setters use the ids the shader names,
 * or fixed ones without a shader. A material tied to a renderer is freed through that renderer.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

Material::Material(Shader* shader) : shader_(shader) {
  if (shader) name = shader->name();
  AddShaderDefaults();
}

// owner_ and holder_ are not copied and stay null, so the copy belongs to no renderer yet.
Material::Material(const Material& source)
    : Object(),
      PropertyValues(source),
      name(source.name + " (Instance)"),
      shader_(source.shader_),
      renderQueue_(source.renderQueue_),
      keywords_(source.keywords_) {}

Material::~Material() = default;

void Material::Destroy(Material* m) {
  if (!m) return;
  if (m->owner_ || m->holder_) {
    (m->owner_ ? m->owner_ : m->holder_)->ForgetMaterial(m);  // frees it
    return;
  }
  delete m;
}

// Fills only ids the store lacks. Defaults are stored like set values, so one from the previous
// shader also survives a switch: 0.2 stays 0.2 even if the new shader's default is 0.5.
void Material::AddShaderDefaults() {
  if (!shader_) return;
  for (const Shader::Property& p : shader_->properties())
    if (!store_.Find(p.id)) store_.Set(p.id, p.type, p.defaultValue, nullptr);
}

void Material::SetShader(Shader* shader) {
  shader_ = shader;
  AddShaderDefaults();
}

int Material::renderQueue() const {
  // Zero counts as an explicit queue; only negative values defer to the shader.
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

bool Material::HasProperty(int id) const {
  return (shader_ && shader_->FindProperty(id)) || store_.Find(id) != nullptr;
}

void Material::SetColor(Color c) {
  static const int kBaseColor = Shader::PropertyToID("_BaseColor");
  SetColor(shader_ ? shader_->mainColorId() : kBaseColor, c);
}

Texture* Material::mainTexture() const { return shader_ ? GetTexture(shader_->mainTextureId()) : nullptr; }

void Material::SetMainTexture(Texture* t) {
  static const int kBaseMap = Shader::PropertyToID("_BaseMap");
  SetTexture(shader_ ? shader_->mainTextureId() : kBaseMap, t);
}

void Material::EnableKeyword(const std::string& keyword) {
  if (!IsKeywordEnabled(keyword)) keywords_.push_back(keyword);
}

void Material::DisableKeyword(const std::string& keyword) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
}

bool Material::IsKeywordEnabled(const std::string& keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace engine
