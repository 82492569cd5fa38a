/*
 * Turns serialized mesh and material fields into something drawable, on first use rather than at
 * load. Submit finds the MeshFilter on the same object, whose sharedMesh resolves its fields to a
 * mesh, then has PrepareMaterials build the material before adding one draw per material slot.
 * Validation runs the same property parser on a throwaway material, so a scene entry is judged by
 * the rules that later apply it.
 */
#include "engine/render/MeshRenderer.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// ---- MeshFilter ----

void MeshFilter::Fields(FieldVisitor& v) {
  v("mesh", mesh);
  v("size", size);
  v("radius", radius);
  v("height", height);
  v("tubeRadius", tubeRadius);
  v("segments", segments);
  v("rings", rings);
}

bool MeshFilter::Validate(std::string& error) {
  // Names with a '/' are resources that may be registered later (the gizmo meshes).
  if (mesh.empty() || mesh.find('/') != std::string::npos) return true;
  Mesh::Params p;
  if (!Mesh::FindNamed(mesh) && !Mesh::Primitive(mesh, p)) {
    error = "MeshFilter: unknown mesh \"" + mesh +
            "\" (use Box, Sphere, Capsule, Cylinder, Torus, Cone, Quad or a resource path)";
    return false;
  }
  return true;
}

// Const because sharedMesh calls it lazily, so the result sits in mutable members. The flag is set
// before the lookup: an unknown name is logged once and stays null instead of being retried on
// each call.
void MeshFilter::Resolve() const {
  resolved_ = true;
  if (mesh.empty()) return;
  Mesh::Params p;
  p.size = size;
  p.radius = radius;
  p.height = height;
  p.tubeRadius = tubeRadius;
  p.segments = segments;
  p.rings = rings;
  // Primitive goes first because it takes the size fields; FindNamed would answer "Box" with
  // default parameters.
  mesh_ = Mesh::Primitive(mesh, p);
  if (!mesh_) mesh_ = Mesh::FindNamed(mesh);
  if (!mesh_) Debug::LogError("MeshFilter on '" + name() + "': no mesh named \"" + mesh + "\"");
}

Mesh* MeshFilter::sharedMesh() const {
  if (!resolved_) Resolve();
  return mesh_;
}

void MeshFilter::SetSharedMesh(Mesh* m) {
  // Counts as resolved even for null, otherwise the next sharedMesh call would run Resolve and
  // replace the caller's choice.
  resolved_ = true;
  mesh_ = m;
  owned_.reset();
  // Keep the serialized fields in step, so a clone of this object gets the same mesh.
  mesh = m ? m->resourceName() : std::string();
  if (m && !m->resourceName().empty()) {
    const Mesh::Params& p = m->primitiveParams();
    size = p.size;
    radius = p.radius;
    height = p.height;
    tubeRadius = p.tubeRadius;
    segments = p.segments;
    rings = p.rings;
  }
}

// ---- MeshRenderer ----

void MeshRenderer::Fields(FieldVisitor& v) {
  VisitMaterialFields(v);
  v("properties", properties);
  v("keywords", keywords);
}

namespace {

bool ParseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // Digits are checked up front because strtol accepts signs and spaces and stops quietly at a bad
  // character. "#FF8000" gives 1, 128/255 (about 0.5), 0 and alpha 1.
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  auto byte = [&](size_t i) { return static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
  out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
  return true;
}

}  // namespace

bool MeshRenderer::ParseProperty(const std::string& entry, Material& into, std::string& error) {
  std::istringstream in(entry);
  std::string name;
  std::vector<std::string> words;
  in >> name;
  for (std::string w; in >> w;) words.push_back(w);
  error = "MeshRenderer: properties: \"" + entry + "\": ";
  if (name.empty() || words.empty()) {
    error += "expected a property name and a value";
    return false;
  }
  const int id = Shader::PropertyToID(name);
  const Shader::Property* declared = into.shader() ? into.shader()->FindProperty(id) : nullptr;
  if (words.size() == 1 && words[0][0] == '#') {
    Color c;
    if (!ParseHexColor(words[0], c)) {
      error += "\"" + words[0] + "\" is not a #RRGGBB or #RRGGBBAA colour";
      return false;
    }
    into.SetColor(id, c);
    return true;
  }
  float f[4] = {0, 0, 0, 1};
  if (words.size() != 1 && words.size() != 4) {
    error += "expected one number, four numbers or a #colour";
    return false;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    char* end = nullptr;
    f[i] = std::strtof(words[i].c_str(), &end);
    // Rejects words with no number, trailing characters ("1.2x") and "inf" or "nan", which strtof
    // parses.
    if (end == words[i].c_str() || *end != '\0' || !Mathf::IsFinite(f[i])) {
      error += "\"" + words[i] + "\" is not a finite number";
      return false;
    }
  }
  if (words.size() == 1) {
    // One number is stored as a float; four become a vector only if the shader declares the
    // property as one, otherwise a colour, undeclared names included.
    into.SetFloat(id, f[0]);
  } else if (declared && declared->type == ShaderPropertyType::Vector) {
    into.SetVector(id, {f[0], f[1], f[2], f[3]});
  } else {
    into.SetColor(id, Color(f[0], f[1], f[2], f[3]));
  }
  error.clear();
  return true;
}

bool MeshRenderer::Validate(std::string& error) {
  Material scratch(Shader::Find(shader));
  for (const std::string& p : properties)
    if (!ParseProperty(p, scratch, error)) return false;
  return true;
}

void MeshRenderer::PrepareMaterials() {
  if (prepared_) return;
  // Set before the empty-shader return, so the fields are read only once; an empty shader leaves
  // the material slots as they are.
  prepared_ = true;
  if (shader.empty()) return;
  auto m = MaterialFromShaderName(shader);
  ApplyTo(*m, /*onlyDeclared=*/true);
  std::string error;
  // Runs after ApplyTo, so an entry naming the same property overrides the field. A malformed
  // entry is logged and the rest still apply.
  for (const std::string& p : properties)
    if (!ParseProperty(p, *m, error)) Debug::LogError(error);
  for (const std::string& k : keywords) m->EnableKeyword(k);
  Material* raw = AdoptMaterial(std::move(m));
  SetSharedMaterial(raw);
}

MeshFilter* MeshRenderer::filter() const { return gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr; }

Bounds MeshRenderer::bounds() const {
  MeshFilter* f = filter();
  Mesh* m = f ? f->sharedMesh() : nullptr;
  if (!m) return Renderer::bounds();
  return m->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::Submit(DrawList& list) {
  MeshFilter* f = filter();
  Mesh* m = f ? f->sharedMesh() : nullptr;
  if (!m) return;
  // Must come before slots() is read, since it installs the material built from the fields.
  PrepareMaterials();
  const Matrix4x4 world = transform()->localToWorldMatrix();
  for (const Ref<Material>& slot : slots()) list.Add(m, slot.Get(), world, propertyBlockOrNull(), this);
}

}  // namespace engine
