/*
 * Stores shader values as a flat list searched by id, with typed reads that turn a missing or
 * mismatched entry into zero or null.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

void PropertyStore::Set(int id, ShaderPropertyType type, Vector4 value, Texture* texture) {
  ++version_;
  // Overwriting in place keeps one entry per id, and a later Set may also change its type.
  for (Entry& e : entries_)
    if (e.id == id) {
      e.type = type;
      e.value = value;
      e.texture = texture;
      return;
    }
  entries_.push_back({id, type, value, texture});
}

// The pointer aims into the vector, so a later Set that adds an entry can leave it dangling.
const PropertyStore::Entry* PropertyStore::Find(int id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

const PropertyStore::Entry* PropertyStore::Find(int id, ShaderPropertyType type) const {
  const Entry* e = Find(id);
  if (!e) return nullptr;
  // Colours and vectors are both four floats and read as each other.
  const bool fourFloats = (type == ShaderPropertyType::Color || type == ShaderPropertyType::Vector) &&
                          (e->type == ShaderPropertyType::Color || e->type == ShaderPropertyType::Vector);
  // A Float entry asked for as Color passes neither test, so GetColor then returns (0, 0, 0, 0).
  return e->type == type || fourFloats ? e : nullptr;
}

float PropertyValues::GetFloat(int id) const {
  const auto* e = store_.Find(id, ShaderPropertyType::Float);
  return e ? e->value.x : 0.0f;
}

Color PropertyValues::GetColor(int id) const {
  const auto* e = store_.Find(id, ShaderPropertyType::Color);
  return e ? Color(e->value.x, e->value.y, e->value.z, e->value.w) : Color(0, 0, 0, 0);
}

Texture* PropertyValues::GetTexture(int id) const {
  const auto* e = store_.Find(id, ShaderPropertyType::Texture);
  return e ? e->texture : nullptr;
}

}  // namespace engine
