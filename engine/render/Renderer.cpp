/*
 * Keeps the engine's list of renderers and looks after the materials each one draws with.
 * Construction and destruction add to and remove from a list held by the current engine context,
 * which All() exposes. The slots only refer to materials, while two owning lists hold the copies
 * made here and the materials handed in. The material accessors run PrepareMaterials first, so a
 * derived class can fill its slots late.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
struct RendererState {
  std::vector<Renderer*> renderers;  // every renderer of the engine, in the order made
};
std::vector<Renderer*>& Registry() { return EngineContext::Current().Get<RendererState>().renderers; }
}  // namespace

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() {
  auto& r = Registry();
  // std::remove keeps the others in creation order. The engine current at construction must be
  // current here too, or its list keeps a dangling pointer.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  // The instances and adopted materials are freed with the members; a Ref to one reads null.
  for (auto& m : instances_) m->owner_ = nullptr;
  for (auto& m : adopted_) m->holder_ = nullptr;
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

Material* Renderer::sharedMaterial() const {
  const_cast<Renderer*>(this)->PrepareMaterials();
  return slots_.empty() ? nullptr : slots_[0].Get();
}

void Renderer::SetSharedMaterial(Material* m) {
  // Preparing comes first so that a derived class's build on first use cannot come later and
  // overwrite m.
  PrepareMaterials();
  if (slots_.empty()) slots_.resize(1);
  slots_[0] = m;
}

Material* Renderer::MakeInstance(size_t slot) {
  if (slot >= slots_.size()) slots_.resize(slot + 1);
  Material* current = slots_[slot].Get();
  // Ownership decides, so a second request makes no second copy; a shared material has another
  // owner_ and is copied, leaving other renderers' slots alone.
  if (current && current->owner_ == this) return current;
  std::unique_ptr<Material> inst =
      current ? std::make_unique<Material>(*current) : std::make_unique<Material>(Shader::Find("Standard"));
  inst->owner_ = this;
  Material* raw = inst.get();
  instances_.push_back(std::move(inst));
  slots_[slot] = raw;
  return raw;
}

Material* Renderer::material() {
  PrepareMaterials();
  return MakeInstance(0);
}

std::unique_ptr<Material> Renderer::MaterialFromShaderName(const std::string& shaderName) const {
  Shader* s = Shader::Find(shaderName);
  if (!s)
    Debug::LogWarning(std::string(TypeName()) + " on '" + name() + "': no shader named \"" + shaderName +
                      "\"; drawn in magenta");
  auto m = std::make_unique<Material>(s);
  m->name = name();
  return m;
}

Material* Renderer::AdoptMaterial(std::unique_ptr<Material> m) {
  Material* raw = m.get();
  raw->holder_ = this;
  // Only ownership is taken here: no slot changes, so the caller still has to assign the returned
  // pointer.
  adopted_.push_back(std::move(m));
  return raw;
}

void Renderer::ForgetMaterial(Material* m) {
  for (auto* list : {&instances_, &adopted_})
    for (auto it = list->begin(); it != list->end(); ++it)
      if (it->get() == m) {
        list->erase(it);  // frees it; the slot's Ref now reads null
        return;
      }
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3::zero()); }

}  // namespace engine
