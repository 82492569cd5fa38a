/*
 * Holds the shader table, the numbering of property names and the global shader values, all in one
 * state object per engine context. Names become ids through PropertyToID, and those ids index the
 * table of globals as well as marking the properties a shader declares. Setters all go through
 * WriteGlobal, which grows the table and raises a version count; getters go through FindGlobal and
 * fall back to a zero or null value. The shaders are built together on the first Find and then
 * stay in place.
 */
#include "engine/render/Shader.h"

#include <memory>
#include <unordered_map>

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

// The properties of the built-in shaders and the global values they read, in a fixed order: every
// engine hands them the same ids (1, 2, ...), so an id of one of them may be kept in a static.
constexpr const char* kBuiltinProperties[] = {
    "_tint",
    "_tex",
    "_alphaOverride",
    "_exposure",
    "_alpha",
    "_pulse",
    "_pulseColor",
    "_outlineColor",
    "_outlineThickness",
    "_outlineAlpha",
    "_BaseColor",
    "_BaseMap",
    "_kavriAmbiance_shadowColor",
    "_kavriAmbiance_horizonColor",
    "_kavriAmbiance_skyColor",
    "_kavriAmbiance_horizonLength",
    "_kavriAmbiance_horizonShift",
    "_kavriAmbiance_fogColor",
    "_kavriAmbiance_linearFogStart",
    "_kavriAmbiance_linearFogDepth",
    "_kavriAmbiance_linearFogBlend",
    "_kavriAmbiance_verticalFogStartHeight",
    "_kavriAmbiance_verticalFogDepth",
    "_kavriAmbiance_verticalFogBlend",
};

// Two views of one numbering: names[id] gives back the name that ids maps to id. The 24 built-in
// names take 1 to 24, so the first other name gets 25. Inserting into or reordering the built-in
// list shifts the ids.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names{""};  // id 0 is never handed out
  PropertyNames() {
    for (const char* name : kBuiltinProperties) Add(name);
  }
  // Does not look for an existing entry, so callers check first; a repeated name would gain a
  // second slot in names while ids kept the old number.
  int Add(const std::string& name) {
    const int id = static_cast<int>(names.size());
    names.push_back(name);
    ids.emplace(name, id);
    return id;
  }
};

// One layout serves every type: a float sits in value.x, a colour in x to w as r, g, b, a. The set
// flag tells a stored zero from a value never written, and the texture is not owned.
struct GlobalValue {
  bool set = false;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 value;
  Texture* texture = nullptr;
};

// The engine's shader state: property names, global values and the built-in shaders (made on the
// first Find, as they look their property ids up).
struct ShaderState {
  PropertyNames names;
  std::vector<GlobalValue> globals;
  uint32_t globalsVersion = 1;
  std::vector<std::unique_ptr<Shader>> shaders;
};

ShaderState& State() { return EngineContext::Current().Get<ShaderState>(); }
PropertyNames& Names() { return State().names; }
std::vector<GlobalValue>& Globals() { return State().globals; }
uint32_t& GlobalsVersion() { return State().globalsVersion; }

GlobalValue& GlobalSlot(int id) {
  auto& g = Globals();
  if (id < 0) id = 0;
  // Grows with room to spare: id 25 on an empty table makes 41 entries, so ids up to 40 need no
  // further growth. Growing moves the entries, so references to them must not be kept across
  // writes.
  if (static_cast<size_t>(id) >= g.size()) g.resize(static_cast<size_t>(id) + 16);
  return g[static_cast<size_t>(id)];
}

const GlobalValue* FindGlobal(int id) {
  auto& g = Globals();
  // Id 0 is refused even if its slot was written, so writes with a zero or negative id, which all
  // land in slot 0, are never read back.
  if (id <= 0 || static_cast<size_t>(id) >= g.size() || !g[static_cast<size_t>(id)].set) return nullptr;
  return &g[static_cast<size_t>(id)];
}

void WriteGlobal(int id, ShaderPropertyType type, Vector4 v, Texture* t) {
  GlobalValue& slot = GlobalSlot(id);
  slot.set = true;
  slot.type = type;
  slot.value = v;
  slot.texture = t;
  // Counts every write, including one that stores the value already there.
  ++GlobalsVersion();
}

Shader::Property Prop(const char* name, ShaderPropertyType type, Vector4 def = {}) {
  return {Shader::PropertyToID(name), type, def};
}

std::vector<std::unique_ptr<Shader>> MakeShaders() {
  using T = ShaderPropertyType;
  const Vector4 white{1, 1, 1, 1};
  // Float defaults use x alone, so an exposure of 1 is {1, 0, 0, 0}. Both toon shaders get their
  // own copy of this list, so a property added here reaches the opaque and the transparent one
  // alike.
  std::vector<Shader::Property> toon = {
      Prop("_tint", T::Color, white),
      Prop("_tex", T::Texture),
      Prop("_alphaOverride", T::Color, {0, 0, 0, 0}),
      Prop("_exposure", T::Float, {1, 0, 0, 0}),
      Prop("_alpha", T::Float, {1, 0, 0, 0}),
      Prop("_pulse", T::Float, {0, 0, 0, 0}),
      Prop("_pulseColor", T::Color, white),
      Prop("_outlineColor", T::Color, {0, 0, 0, 1}),
      Prop("_outlineThickness", T::Float, {0.03f, 0, 0, 0}),
      Prop("_outlineAlpha", T::Float, {1, 0, 0, 0}),
  };
  std::vector<Shader::Property> plain = {Prop("_BaseColor", T::Color, white), Prop("_BaseMap", T::Texture)};
  const int tint = Shader::PropertyToID("_tint"), tex = Shader::PropertyToID("_tex");
  const int base = Shader::PropertyToID("_BaseColor"), map = Shader::PropertyToID("_BaseMap");
  std::vector<std::unique_ptr<Shader>> s;
  s.push_back(std::make_unique<Shader>("Shader Graphs/Toon-v4", ShaderModel::Toon, RenderQueue::Geometry, false, true,
                                       toon, tint, tex));
  s.push_back(std::make_unique<Shader>("Shader Graphs/Toon-v4-Transparent", ShaderModel::Toon, RenderQueue::Transparent,
                                       true, true, toon, tint, tex));
  s.push_back(std::make_unique<Shader>("Standard", ShaderModel::Standard, RenderQueue::Geometry, false, false, plain,
                                       base, map));
  s.push_back(std::make_unique<Shader>("Unlit/Color", ShaderModel::Unlit, RenderQueue::Geometry, false, false, plain,
                                       base, map));
  s.push_back(std::make_unique<Shader>("Unlit/Transparent", ShaderModel::Unlit, RenderQueue::Transparent, true, false,
                                       plain, base, map));
  return s;
}

const std::vector<std::unique_ptr<Shader>>& AllShaders() {
  ShaderState& s = State();
  // Emptiness marks the table as not yet built. Each shader sits behind a unique_ptr and the table
  // is not refilled afterwards, so pointers from Find hold while the state lives.
  if (s.shaders.empty()) s.shaders = MakeShaders();
  return s.shaders;
}

}  // namespace

Shader::Shader(std::string name, ShaderModel model, int queue, bool transparent, bool outline,
               std::vector<Property> properties, int mainColorId, int mainTextureId)
    : name_(std::move(name)),
      model_(model),
      renderQueue_(queue),
      transparent_(transparent),
      outline_(outline),
      properties_(std::move(properties)),
      mainColorId_(mainColorId),
      mainTextureId_(mainTextureId) {}

Shader* Shader::Find(const std::string& name) {
  for (const auto& s : AllShaders())
    if (s->name_ == name) return s.get();
  return nullptr;
}

// An unknown name is registered rather than refused, so a misspelt one quietly gets a fresh id
// that no shader declares.
int Shader::PropertyToID(const std::string& name) {
  PropertyNames& n = Names();
  auto it = n.ids.find(name);
  if (it != n.ids.end()) return it->second;
  return n.Add(name);
}

// The reference points into the names table, which may move when a new name is registered; copy
// the string to keep it past that.
const std::string& Shader::PropertyName(int id) {
  const PropertyNames& n = Names();
  if (id <= 0 || static_cast<size_t>(id) >= n.names.size()) return n.names[0];
  return n.names[static_cast<size_t>(id)];
}

const Shader::Property* Shader::FindProperty(int id) const {
  for (const Property& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

void Shader::SetGlobalFloat(int id, float v) { WriteGlobal(id, ShaderPropertyType::Float, {v, 0, 0, 0}, nullptr); }
void Shader::SetGlobalColor(int id, Color c) {
  WriteGlobal(id, ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}, nullptr);
}
void Shader::SetGlobalVector(int id, Vector4 v) { WriteGlobal(id, ShaderPropertyType::Vector, v, nullptr); }
// The table stores the bare pointer, so the texture has to outlive its entry or be replaced there
// before it goes.
void Shader::SetGlobalTexture(int id, Texture* t) { WriteGlobal(id, ShaderPropertyType::Texture, {}, t); }

// The stored type is not checked: a colour read as a float gives its red, and a float of 0.5 read
// as a colour gives (0.5, 0, 0, 0).
float Shader::GetGlobalFloat(int id) {
  const GlobalValue* g = FindGlobal(id);
  return g ? g->value.x : 0.0f;
}

Color Shader::GetGlobalColor(int id) {
  const GlobalValue* g = FindGlobal(id);
  return g ? Color(g->value.x, g->value.y, g->value.z, g->value.w) : Color(0, 0, 0, 0);
}

Vector4 Shader::GetGlobalVector(int id) {
  const GlobalValue* g = FindGlobal(id);
  return g ? g->value : Vector4{};
}

// Null can mean unset, set to null or set as another type; HasGlobal only tells the first from the
// others.
Texture* Shader::GetGlobalTexture(int id) {
  const GlobalValue* g = FindGlobal(id);
  return g ? g->texture : nullptr;
}

bool Shader::HasGlobal(int id) { return FindGlobal(id) != nullptr; }

void Shader::ResetGlobals() {
  // Clears the entries in place and keeps the table's size. The version still moves forward
  // instead of restarting, so the reset shows as a change like any write.
  for (GlobalValue& g : Globals()) g = GlobalValue{};
  ++GlobalsVersion();
}

}  // namespace engine
